#include "core/rural_cash_book/VornDMContratoExploracaoDet_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/ContratoExploracaoFuncoes.h"
#include "core/rural_cash_book/MensagensProdutorRural.h"
#include "framework/base/Texto.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

fw::TnFieldDefinicao DefinicaoPercentualDet(const char* caption, bool somenteLeitura) {
    auto d = DefinicaoPercentual(caption);
    d.maximo = fw::Variant(100);
    d.readOnly = somenteLeitura;
    return d;
}

const fw::DeclaracaoTela kDeclContratoExploracaoDet{
    .tabela = "CONTRATOEXPLORACAODET",
    .caption = "Percentual Participação Contraparte",
    .chave = "CODIGOIMOVEL;SEQCONTRATOEXPLORACAO;SEQ",
    .campos =
        {{.nome = "CODIGOIMOVEL", .dicionario = "CODIGOIMOVELRURAL", .required = true, .visible = false},
         fw::CampoDefinido("SEQCONTRATOEXPLORACAO", {.caption = "Contrato",
                                                     .tipo = fw::TipoCampo::Integer,
                                                     .tamanho = 9,
                                                     .required = true,
                                                     .visible = false}),
         {.nome = "SEQ", .required = true, .visible = false},
         {.nome = "CODIGOPESSOA",
          .caption = "Contraparte",
          .hint = "Informe o código da Contraparte",
          .required = true},
         {.nome = "CODIGOEMPRESA", .caption = "Empresa", .required = false},
         {.nome = "CODIGOESTAB", .caption = "Filial", .required = false},
         {.nome = "PERCCONTRAPARTE",
          .definicao = DefinicaoPercentualDet("Percentual Contraparte (%)", false)},
         {.nome = "PERCRATEIOCONTRAPARTE",
          .definicao = DefinicaoPercentualDet("Percentual Rateado (%)", true)}},
    .classeConsulta = "TVornDCContratoExploracaoDet",
    .menus = {{.categoria = kMenuCadastrosProdutorRural,
               .caption = "Percentual Participação Contraparte",
               .ordem = 10,
               .criarMenu = false,
               .acaoPai = "actTVornDMContratoExploracao"}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCContratoExploracaoDet",
                         .menus = {fw::EntradaConsulta({.categoria = kMenuConsultasProdutorRural,
                                                        .caption = "Percentual Participação Contraparte",
                                                        .ordem = 10})}},
};

constexpr const char* kCondicaoContratoDet = "CODIGOIMOVEL = :pImovel AND SEQCONTRATOEXPLORACAO = :pContrato";

} // namespace

fw::Valores TVornDMContratoExploracaoDet::ChaveContrato() {
    auto& ds = CDS();
    return {ds.FieldByName("CODIGOIMOVEL").Value(), ds.FieldByName("SEQCONTRATOEXPLORACAO").Value()};
}

std::optional<std::pair<std::int64_t, fw::Decimal>> TVornDMContratoExploracaoDet::Contrato() {
    const auto contrato = GetSessao().SQL().PegarValoresCampo(
        "CONTRATOEXPLORACAO", "TIPOEXPLORACAO, PERCEXPLORACAO", kCondicaoContratoDet, ChaveContrato());
    if (contrato.empty()) return std::nullopt;
    return std::pair{contrato[0].IsNull() ? 0 : contrato[0].AsInt64(), contrato[1].AsDecimal()};
}

void TVornDMContratoExploracaoDet::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    fw::DepoisDoEvento(CDS(), fw::Evento::OnNewRecord, [this] { AjustarPercentuais(); });
    fw::DepoisDaAlteracao(CDS().FieldByName("PERCCONTRAPARTE"), [this] { RecalcularPercentualRateado(); });
}

// An individual exploitation has one counterparty holding the whole contract.
void TVornDMContratoExploracaoDet::AjustarPercentuais() {
    const auto contrato = Contrato();
    const bool individual = contrato && contrato->first == 1;
    if (individual) {
        auto& ds = CDS();
        fw::GravarAutomatico(ds.FieldByName("PERCCONTRAPARTE"), fw::Variant(fw::Decimal(100)));
    }
    EdEnabledField("PERCCONTRAPARTE", !individual);
}

// The counterparty's share of the contract, against the shares the contract's other rows already took (its
// own stored share left out, so that saving a row again gives the same value).
void TVornDMContratoExploracaoDet::RecalcularPercentualRateado() {
    auto& ds = CDS();
    if (!ds.EmEdicao()) return;
    const auto contrato = Contrato();
    if (!contrato) return;
    fw::GravarAutomatico(ds.FieldByName("PERCRATEIOCONTRAPARTE"),
                         fw::Variant(contrato->first == 1
                                         ? fw::Decimal(100)
                                         : TVornContratoExploracaoFuncoes::CalcularPercentualRateado(
                                               ds.FieldByName("PERCCONTRAPARTE").AsDecimal(),
                                               contrato->second, SomaOutrasLinhas("PERCRATEIOCONTRAPARTE"))));
}

fw::Decimal TVornDMContratoExploracaoDet::SomaOutrasLinhas(const char* coluna) {
    auto valores = ChaveContrato();
    std::string condicao = kCondicaoContratoDet;
    // A row not numbered yet is none of the stored ones.
    if (const auto& seq = CDS().FieldByName("SEQ"); !seq.IsNull()) {
        condicao += " AND SEQ <> :pSeq";
        valores.push_back(seq.Value());
    }
    return GetSessao()
        .SQL()
        .PegarValorCampo("CONTRATOEXPLORACAODET", std::string("SUM(") + coluna + ")", condicao, valores)
        .AsDecimal();
}

// The sequence counts within the contract.
bool TVornDMContratoExploracaoDet::DMAutoIncrementarCheck(fw::TnField& campo) {
    const bool proximo = TnDMClientDataSet::DMAutoIncrementarCheck(campo);
    if (!proximo || !fw::MesmoTexto(campo.Nome(), "SEQ")) return proximo;
    fw::GravarAutomatico(campo,
                         fw::Variant(GetSessao().SQL().PegarProximoCodigo(
                             "CONTRATOEXPLORACAODET", "SEQ", kCondicaoContratoDet, 0, 1, ChaveContrato())));
    return false;
}

void TVornDMContratoExploracaoDet::ValidarDado() {
    auto& ds = CDS();
    const auto contrato = Contrato();
    if (contrato && contrato->first == 1) {
        fw::GravarAutomatico(ds.FieldByName("PERCCONTRAPARTE"), fw::Variant(fw::Decimal(100)));
        // A second counterparty of an individual exploitation is refused.
        if (GetSessao().SQL().PegarQtdRegistro("CONTRATOEXPLORACAODET", kCondicaoContratoDet,
                                               ChaveContrato()) >
            (ds.State() == fw::EstadoDataSet::Insert ? 0 : 1))
            throw fw::EnField("CODIGOPESSOA", std::string(msg::VornSContratoUmaContraparte));
    }
    RecalcularPercentualRateado();
    TnDMClientDataSet::ValidarDado();
    if (!ds.FieldByName("CODIGOEMPRESA").IsNull() && ds.FieldByName("CODIGOESTAB").IsNull())
        throw fw::EnField("CODIGOESTAB", std::string(msg::VornSFilialEmpresaRelacionada));
    const auto percentual = ds.FieldByName("PERCCONTRAPARTE").AsDecimal();
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(SomaOutrasLinhas("PERCCONTRAPARTE") +
                                                                    percentual) ||
        TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(percentual))
        throw fw::EnField("PERCCONTRAPARTE", std::string(msg::VornSPercentualExcede100));
    const auto rateado = ds.FieldByName("PERCRATEIOCONTRAPARTE").AsDecimal();
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(
            fw::RoundValor(SomaOutrasLinhas("PERCRATEIOCONTRAPARTE") + rateado)) ||
        TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(rateado))
        throw fw::EnField("PERCRATEIOCONTRAPARTE", std::string(msg::VornSPercentualExcede100));
}

static const fw::RegistrarCadastro<TVornDMContratoExploracaoDet> regDMContratoExploracaoDet{
    "TVornDMContratoExploracaoDet", kDeclContratoExploracaoDet};

} // namespace vorn
