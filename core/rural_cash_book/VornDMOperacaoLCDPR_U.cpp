// The kinds of rural cash-book movement: a name, the document type and the cash-book entry type they
// produce, with their apportionment over the properties' contracts as the detail.

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclOperacaoLCDPR{
    .tabela = "OPERACAOLCDPR",
    .caption = "Operações do Produtor Rural",
    .chave = "CODIGOOPERACAOLCDPR",
    .campos = {fw::CampoDefinido("CODIGOOPERACAOLCDPR", {.caption = "Código",
                                                         .tipo = fw::TipoCampo::Integer,
                                                         .tamanho = 9,
                                                         .required = true,
                                                         .readOnly = true,
                                                         .autoIncrementar = true}),
               fw::CampoDefinido("NOMEOPERACAO", {.caption = "Nome da Operação",
                                                  .hint = "Informe o nome da operação da LCDPR.",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 100,
                                                  .required = true}),
               {.nome = "TIPODOCUMENTO",
                .definicao =
                    [] {
                        auto d = DefinicaoCombo("Tipo Documento", kTiposDocumentoLCDPR, false);
                        d.hint = "Informe o tipo do documento.";
                        return d;
                    }()},
               {.nome = "TIPOLANCAMENTOLCDPR",
                .definicao =
                    [] {
                        auto d = DefinicaoCombo("Tipo Lançamento LCDPR", kTiposLancamentoLCDPR);
                        d.hint = "Informe o tipo lançamento LCDPR.";
                        return d;
                    }()}},
    .detalhes = {{.classe = "TVornDMOperacaoLCDPRRateio", .camposLigacao = "CODIGOOPERACAOLCDPR"}},
    .classeConsulta = "TVornDCOperacaoLCDPR",
    .menus = {{.categoria = kMenuAreaProdutorRural,
               .caption = "Operações do Produtor Rural",
               .ordem = 12,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOperacaoLCDPR",
                                 .menus = {fw::EntradaConsulta({.categoria = kMenuConsultasProdutorRural,
                                                                .caption = "Operações do Produtor Rural",
                                                                .ordem = 12})},
                                 .campoResultado = "NOMEOPERACAO"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMOperacaoLCDPR{"TVornDMOperacaoLCDPR", kDeclOperacaoLCDPR};

} // namespace vorn
