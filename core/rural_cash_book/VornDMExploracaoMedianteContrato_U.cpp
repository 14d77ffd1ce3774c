#include "core/rural_cash_book/VornDMExploracaoMedianteContrato_U.h"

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

const fw::DeclaracaoTela kDeclExploracaoMedianteContrato{
    .tabela = "EXPLORACAOMEDIANTECONTRATO",
    .caption = "Exploração Mediante Contrato",
    .chave = "CODIGOIMOVEL;TIPOCONTRAPARTE;SEQ",
    .campos =
        {{.nome = "CODIGOIMOVEL", .dicionario = "CODIGOIMOVELRURAL", .required = true},
         fw::CampoDefinido("TIPOCONTRAPARTE",
                           DefinicaoCombo("Tipo Contraparte",
                                          "Condômino=1;Arrendante=2;Parceiro=3;Comodatário=4;Outros=5")),
         {.nome = "SEQ", .required = true},
         fw::CampoDefinido("DATAINICIAL", DefinicaoData("Data Inicial", true)),
         fw::CampoDefinido("DATAFINAL", DefinicaoData("Data Final", false)),
         fw::CampoDefinido("CPFCONTRAPARTE", {.caption = "CPF/CNPJ Contraparte",
                                              .tipo = fw::TipoCampo::String,
                                              .tamanho = 20,
                                              .required = true}),
         fw::CampoDefinido(
             "NOMECONTRAPARTE",
             {.caption = "Nome Contraparte", .tipo = fw::TipoCampo::String, .tamanho = 50, .required = true}),
         {.nome = "PERCCONTRAPARTE",
          .coluna = fw::ColunaDecimal(18, 2),
          .definicao = DefinicaoPercentual("Percentual Participação Contraparte", "#,##0.00"),
          .required = false}},
    .classeConsulta = "TVornDCExploracaoMedianteContrato",
    .menus = {{.categoria = kMenuCadastrosProdutorRural,
               .caption = "Exploração Mediante Contrato",
               .ordem = 5}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCExploracaoMedianteContrato",
                                 .menus = {fw::EntradaConsulta({.categoria = kMenuConsultasProdutorRural,
                                                                .caption = "Exploração Mediante Contrato",
                                                                .ordem = 5})}},
};

// Condominium and lease shares of one property and type add up to at most 100; the other types are only
// held to 100 each.
bool SomaPorImovelETipo(std::int64_t tipo) {
    return tipo == 1 || tipo == 3;
}

bool PercentualObrigatorio(std::int64_t tipo) {
    return tipo == 1 || tipo == 3 || tipo == 4;
}

// Counterparties whose contract starts in the period, ends in it, or spans it.
constexpr const char* kCondicaoPeriodoExploracao =
    "(DATAINICIAL >= :pPerIni AND DATAINICIAL <= :pPerFim) OR (DATAFINAL >= :pPerIni AND DATAFINAL <= "
    ":pPerFim) OR (DATAINICIAL < :pPerIni AND DATAFINAL IS NULL) OR (DATAINICIAL < :pPerIni AND DATAFINAL > "
    ":pPerFim)";

std::pair<std::string, std::vector<fw::Variant>>
FiltroPeriodoExploracao(fw::Sessao& sessao, const std::string& filtro,
                        const std::vector<fw::Variant>& valores) {
    const auto [inicio, fim] = PeriodoSelecaoProdutorRural(sessao);
    std::vector<fw::Variant> todos = valores;
    // A refresh hands back the last filter, which already ends with the period: its dates are read again.
    if (filtro.find(":pPerIni") != std::string::npos && todos.size() >= 2) {
        todos[todos.size() - 2] = fw::Variant(inicio);
        todos.back() = fw::Variant(fim);
        return {filtro, std::move(todos)};
    }
    todos.emplace_back(inicio);
    todos.emplace_back(fim);
    return {filtro.empty() ? std::string(kCondicaoPeriodoExploracao)
                           : fmt::format("({}) AND ({})", filtro, kCondicaoPeriodoExploracao),
            std::move(todos)};
}

} // namespace

std::pair<fw::Data, fw::Data> PeriodoSelecaoProdutorRural(fw::Sessao& sessao) {
    const fw::Data semData = fw::Data(1899, 12, 31);
    const auto& globais = sessao.GetGlobais();
    return {globais.LerData("gDATALCTOCTB_MAIORIGUAL", semData),
            globais.LerData("gDATALCTOCTB_MENORIGUAL", semData)};
}

void TVornDMExploracaoMedianteContrato::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                                       const std::vector<fw::Variant>& valores) {
    const auto [condicao, todos] = FiltroPeriodoExploracao(GetSessao(), filtro, valores);
    TnDMClientDataSet::FetchRegistros(condicao, ordem, todos);
}

void TVornDCExploracaoMedianteContrato::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                                       const std::vector<fw::Variant>& valores) {
    const auto [condicao, todos] = FiltroPeriodoExploracao(GetSessao(), filtro, valores);
    TnDCClientDataSet::FetchRegistros(condicao, ordem, todos);
}

void TVornDMExploracaoMedianteContrato::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    fw::DepoisDaAlteracao(CDS().FieldByName("TIPOCONTRAPARTE"), [this] { AjustarPercentualRequerido(); });
}

void TVornDMExploracaoMedianteContrato::AjustarPercentualRequerido() {
    const auto& tipo = CDS().FieldByName("TIPOCONTRAPARTE");
    EdRequiredField("PERCCONTRAPARTE", !tipo.IsNull() && PercentualObrigatorio(tipo.AsInt64()));
}

// The sequence counts within the property and the counterparty type.
bool TVornDMExploracaoMedianteContrato::DMAutoIncrementarCheck(fw::TnField& campo) {
    const bool proximo = TnDMClientDataSet::DMAutoIncrementarCheck(campo);
    if (!proximo || !fw::MesmoTexto(campo.Nome(), "SEQ")) return proximo;
    auto& ds = CDS();
    fw::GravarAutomatico(
        campo,
        fw::Variant(GetSessao().SQL().PegarProximoCodigo(
            "EXPLORACAOMEDIANTECONTRATO", "SEQ", "CODIGOIMOVEL = :pImovel AND TIPOCONTRAPARTE = :pTipo", 0, 1,
            {ds.FieldByName("CODIGOIMOVEL").Value(), ds.FieldByName("TIPOCONTRAPARTE").Value()})));
    return false;
}

void TVornDMExploracaoMedianteContrato::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto tipo = ds.FieldByName("TIPOCONTRAPARTE").AsInt64();
    const auto& percentual = ds.FieldByName("PERCCONTRAPARTE");
    if (PercentualObrigatorio(tipo) && percentual.IsNull())
        throw fw::EnField("PERCCONTRAPARTE",
                          "O campo Percentual Participação Contraparte deve ser preenchido");
    if (SomaPorImovelETipo(tipo)) ValidarSomaPercentual();
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(percentual.AsDecimal()))
        throw fw::EnField("PERCCONTRAPARTE", std::string(msg::VornSPercentualExcede100));
    const auto [inicio, fim] = PeriodoSelecaoProdutorRural(GetSessao());
    const auto dataInicial = ds.FieldByName("DATAINICIAL").AsData();
    if (TVornContratoExploracaoFuncoes::DataForaPeriodo(dataInicial, inicio, fim))
        throw fw::EnField("DATAINICIAL", std::string(msg::VornSDataInicialForaPeriodoF7));
    const auto& dataFinal = ds.FieldByName("DATAFINAL");
    if (!dataFinal.IsNull() &&
        TVornContratoExploracaoFuncoes::DataFinalInvalida(dataInicial, dataFinal.AsData()))
        throw fw::EnField("DATAFINAL", std::string(msg::VornSDataFinalMenorInicial));
}

void TVornDMExploracaoMedianteContrato::ValidarSomaPercentual() {
    auto& ds = CDS();
    const fw::Decimal outros =
        GetSessao()
            .SQL()
            .PegarValorCampo("EXPLORACAOMEDIANTECONTRATO", "SUM(PERCCONTRAPARTE)",
                             "CODIGOIMOVEL = :pImovel AND TIPOCONTRAPARTE = :pTipo AND SEQ <> :pSeq",
                             {ds.FieldByName("CODIGOIMOVEL").Value(),
                              ds.FieldByName("TIPOCONTRAPARTE").Value(), ds.FieldByName("SEQ").Value()})
            .AsDecimal();
    if (TVornContratoExploracaoFuncoes::UltrapassouLimitePercentual(
            outros + ds.FieldByName("PERCCONTRAPARTE").AsDecimal()))
        throw fw::EnField("PERCCONTRAPARTE",
                          fmt::format(fmt::runtime(msg::VornSSomaPercContraparte),
                                      (fw::Decimal(100) - outros).Normalized().ToString()));
}

static const fw::RegistrarCadastro<TVornDMExploracaoMedianteContrato, TVornDCExploracaoMedianteContrato>
    regDMExploracaoMedianteContrato{"TVornDMExploracaoMedianteContrato", kDeclExploracaoMedianteContrato};

} // namespace vorn
