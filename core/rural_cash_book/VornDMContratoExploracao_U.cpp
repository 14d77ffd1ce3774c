#include "core/rural_cash_book/VornDMContratoExploracao_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/ContratoExploracaoFuncoes.h"
#include "core/rural_cash_book/MensagensProdutorRural.h"
#include "framework/base/Texto.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

const fw::DeclaracaoTela kDeclContratoExploracao{
    .tabela = "CONTRATOEXPLORACAO",
    .caption = "Exploração Mediante Contrato",
    .chave = "CODIGOIMOVEL;SEQCONTRATOEXPLORACAO",
    .campos = {fw::CampoDefinido("SEQCONTRATOEXPLORACAO", {.caption = "Contrato",
                                                           .tipo = fw::TipoCampo::Integer,
                                                           .tamanho = 9,
                                                           .required = true,
                                                           .readOnly = true,
                                                           .autoIncrementar = true}),
               {.nome = "CODIGOIMOVEL", .dicionario = "CODIGOIMOVELRURAL", .required = true},
               fw::CampoDefinido("TIPOEXPLORACAO", DefinicaoCombo("Tipo de exploração", kTiposExploracao)),
               {.nome = "PERCEXPLORACAO",
                .definicao =
                    [] {
                        auto d = DefinicaoPercentual("Percentual da Área Explorada (%)");
                        d.minimo = fw::Variant(0);
                        d.maximo = fw::Variant(100);
                        return d;
                    }()},
               fw::CampoDefinido("DATAINICIAL", DefinicaoData("Data Inicial", true)),
               fw::CampoDefinido("DATAFINAL", DefinicaoData("Data Final", false))},
    .detalhes = {{.classe = "TVornDMContratoExploracaoDet",
                  .camposLigacao = "CODIGOIMOVEL;SEQCONTRATOEXPLORACAO"}},
    .classeConsulta = "TVornDCContratoExploracao",
    .menus = {{.categoria = kMenuAreaProdutorRural,
               .caption = "Contrato de Exploração",
               .ordem = 5,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCContratoExploracao",
                                 .menus = {fw::EntradaConsulta({.categoria = kMenuConsultasProdutorRural,
                                                                .caption = "Exploração Mediante Contrato",
                                                                .ordem = 5})},
                                 .campoResultado = "TIPOEXPLORACAO"},
};

constexpr const char* kCondicaoOutrosContratos =
    "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO <> :pContrato";

} // namespace

void TVornDMContratoExploracao::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    fw::DepoisDaAlteracao(CDS().FieldByName("TIPOEXPLORACAO"), [this] { AjustarPercentualExploracao(); });
}

// Contracts are numbered over the whole table, not within their property.
bool TVornDMContratoExploracao::DMAutoIncrementarCheck(fw::TnField& campo) {
    const bool proximo = TnDMClientDataSet::DMAutoIncrementarCheck(campo);
    if (!proximo || !fw::MesmoTexto(campo.Nome(), "SEQCONTRATOEXPLORACAO")) return proximo;
    fw::GravarAutomatico(campo, fw::Variant(GetSessao().SQL().PegarProximoCodigo("CONTRATOEXPLORACAO",
                                                                                 "SEQCONTRATOEXPLORACAO")));
    return false;
}

// An individual exploitation works the whole area.
void TVornDMContratoExploracao::AjustarPercentualExploracao() {
    auto& ds = CDS();
    const bool individual = ds.FieldByName("TIPOEXPLORACAO").AsInt64() == 1;
    if (individual && ds.EmEdicao())
        fw::GravarAutomatico(ds.FieldByName("PERCEXPLORACAO"), fw::Variant(fw::Decimal(100)));
    EdEnabledField("PERCEXPLORACAO", !individual);
}

void TVornDMContratoExploracao::ValidarDado() {
    auto& ds = CDS();
    if (ds.FieldByName("TIPOEXPLORACAO").AsInt64() == 1)
        fw::GravarAutomatico(ds.FieldByName("PERCEXPLORACAO"), fw::Variant(fw::Decimal(100)));
    TnDMClientDataSet::ValidarDado();
    const auto& dataFinal = ds.FieldByName("DATAFINAL");
    if (!dataFinal.IsNull() && TVornContratoExploracaoFuncoes::DataFinalInvalida(
                                   ds.FieldByName("DATAINICIAL").AsData(), dataFinal.AsData()))
        throw fw::EnField("DATAFINAL", std::string(msg::VornSDataFinalMenorInicial));
    ValidarConfiguracaoAberta();
    ValidarAreaExplorada();
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(
            ds.FieldByName("PERCEXPLORACAO").AsDecimal()))
        throw fw::EnField("PERCEXPLORACAO", std::string(msg::VornSPercentualExcede100));
    ValidarCadastroImovel();
}

// One contract of a type at a time: another of the same type whose dates meet this one's is refused.
void TVornDMContratoExploracao::ValidarConfiguracaoAberta() {
    auto& ds = CDS();
    const auto& dataFinal = ds.FieldByName("DATAFINAL");
    std::string condicao = std::string(kCondicaoOutrosContratos) + " AND TIPOEXPLORACAO = :pTipo";
    fw::Valores valores{ds.FieldByName("CODIGOIMOVEL").Value(),
                        ds.FieldByName("SEQCONTRATOEXPLORACAO").Value(),
                        ds.FieldByName("TIPOEXPLORACAO").Value(), ds.FieldByName("DATAINICIAL").Value()};
    if (dataFinal.IsNull()) {
        condicao += " AND ((DATAFINAL IS NULL) OR (DATAINICIAL >= :pInicio) OR (DATAINICIAL <= :pInicio AND "
                    "DATAFINAL >= :pInicio))";
    } else {
        condicao += " AND ((DATAINICIAL <= :pInicio AND DATAFINAL IS NULL) OR (DATAINICIAL <= :pInicio AND "
                    "DATAFINAL >= :pInicio) OR (DATAINICIAL >= :pInicio AND DATAINICIAL <= :pFim))";
        valores.push_back(dataFinal.Value());
    }
    if (GetSessao().SQL().PegarTemRegistro("CONTRATOEXPLORACAO", "SEQCONTRATOEXPLORACAO", condicao, valores))
        throw fw::EnField("DATAINICIAL", std::string(msg::VornSConfigExploracaoAberta));
}

// The contracts in force at any moment of this one's dates share the property's area: every other contract
// whose dates meet this one's counts, open ones included.
void TVornDMContratoExploracao::ValidarAreaExplorada() {
    auto& ds = CDS();
    const auto& dataFinal = ds.FieldByName("DATAFINAL");
    std::string condicao =
        std::string(kCondicaoOutrosContratos) + " AND (DATAFINAL IS NULL OR DATAFINAL >= :pInicio)";
    fw::Valores valores{ds.FieldByName("CODIGOIMOVEL").Value(),
                        ds.FieldByName("SEQCONTRATOEXPLORACAO").Value(),
                        ds.FieldByName("DATAINICIAL").Value()};
    if (!dataFinal.IsNull()) {
        condicao += " AND DATAINICIAL <= :pFim";
        valores.push_back(dataFinal.Value());
    }
    const fw::Decimal outros =
        GetSessao()
            .SQL()
            .PegarValorCampo("CONTRATOEXPLORACAO", "SUM(PERCEXPLORACAO)", condicao, valores)
            .AsDecimal();
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(
            outros + ds.FieldByName("PERCEXPLORACAO").AsDecimal()))
        throw fw::EnField("PERCEXPLORACAO", fmt::format(fmt::runtime(msg::VornSSomaPercExploracao),
                                                        (fw::Decimal(100) - outros).Normalized().ToString()));
}

// The cash book needs the property's currency and ITR number; a property missing from the register has
// neither.
void TVornDMContratoExploracao::ValidarCadastroImovel() {
    const auto imovel =
        GetSessao().SQL().PegarValoresCampo("IMOVEL", "CODIGOMOEDA, CADITR", "CODIGOIMOVEL = :pImovel",
                                            {CDS().FieldByName("CODIGOIMOVEL").Value()});
    if (imovel.empty() || imovel[0].IsNull() || imovel[1].IsNull())
        throw fw::EnField("CODIGOIMOVEL", std::string(msg::VornSImovelSemMoedaITR));
}

static const fw::RegistrarCadastro<TVornDMContratoExploracao> regDMContratoExploracao{
    "TVornDMContratoExploracao", kDeclContratoExploracao};

} // namespace vorn
