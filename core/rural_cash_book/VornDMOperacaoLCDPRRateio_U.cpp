#include "core/rural_cash_book/VornDMOperacaoLCDPRRateio_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/ContratoExploracaoFuncoes.h"
#include "core/rural_cash_book/MensagensProdutorRural.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclOperacaoLCDPRRateio{
    .tabela = "OPERACAOLCDPRRATEIO",
    .caption = "Rateio Entre Imóveis",
    .chave = "CODIGOOPERACAOLCDPR;CODIGOIMOVEL;SEQCONTRATOEXPLORACAO",
    .campos = {fw::CampoDefinido("CODIGOOPERACAOLCDPR", {.caption = "Operação",
                                                         .tipo = fw::TipoCampo::Integer,
                                                         .tamanho = 9,
                                                         .required = true,
                                                         .visible = false}),
               {.nome = "CODIGOIMOVEL", .dicionario = "CODIGOIMOVELRURAL", .required = true},
               fw::CampoDefinido("SEQCONTRATOEXPLORACAO",
                                 {.caption = "Contrato Exploração",
                                  .tipo = fw::TipoCampo::Integer,
                                  .tamanho = 9,
                                  .required = true,
                                  .classeConsulta = "VornDCContratoExploracao",
                                  .camposChave = "CODIGOIMOVEL;SEQCONTRATOEXPLORACAO",
                                  .camposLigacao = "CODIGOIMOVEL;SEQCONTRATOEXPLORACAO",
                                  .campoResultado = "TIPOEXPLORACAO"}),
               {.nome = "PERCENTUALRATEIO", .definicao = DefinicaoPercentual("Percentual")}},
    .classeConsulta = "TVornDCOperacaoLCDPRRateio",
    .menus = {{.categoria = kMenuCadastrosProdutorRural,
               .caption = "Rateio Entre Imóveis",
               .ordem = 13,
               .criarMenu = false,
               .acaoPai = "actTVornDMOperacaoLCDPR"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOperacaoLCDPRRateio",
                                 .menus = {fw::EntradaConsulta({.categoria = kMenuConsultasProdutorRural,
                                                                .caption = "Rateio Entre Imóveis",
                                                                .ordem = 13})}},
};

} // namespace

// The operation's rows of the other properties and this one's share add up to at most 100.
void TVornDMOperacaoLCDPRRateio::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const fw::Decimal outros =
        GetSessao()
            .SQL()
            .PegarValorCampo(
                "OPERACAOLCDPRRATEIO", "SUM(PERCENTUALRATEIO)",
                "CODIGOOPERACAOLCDPR = :pOperacao AND CODIGOIMOVEL <> :pImovel",
                {ds.FieldByName("CODIGOOPERACAOLCDPR").Value(), ds.FieldByName("CODIGOIMOVEL").Value()})
            .AsDecimal();
    const auto percentual = ds.FieldByName("PERCENTUALRATEIO").AsDecimal();
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(outros + percentual))
        throw fw::EnField("PERCENTUALRATEIO",
                          fmt::format(fmt::runtime(msg::VornSSomaPercRateio),
                                      (fw::Decimal(100) - outros).Normalized().ToString()));
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(percentual))
        throw fw::EnField("PERCENTUALRATEIO", std::string(msg::VornSPercentualExcede100));
}

static const fw::RegistrarCadastro<TVornDMOperacaoLCDPRRateio> regDMOperacaoLCDPRRateio{
    "TVornDMOperacaoLCDPRRateio", kDeclOperacaoLCDPRRateio};

} // namespace vorn
