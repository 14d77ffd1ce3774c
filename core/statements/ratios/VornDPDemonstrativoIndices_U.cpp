/*
 * Runs the ratio statement from typed parameters to published results: it checks the parameters,
 * lets the calculator do the work, then offers the outcome as a result grid, as named objects and
 * as a document. ValidarDado fills FParams, and the calculation and the document heading both read
 * that struct, so validation has to come before the run. The grid copy and the document walk the
 * calculator's single dataset and share its cursor, which both put back on the first row. The
 * static object at the end registers the class together with its actions.
 */
#include "core/statements/ratios/VornDPDemonstrativoIndices_U.h"

#include "core/statements/consultations/DocumentosConsultas.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Filtros.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/messages/Excecoes.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Data;
using fw::TipoItemParam;

constexpr const char* kClasseDPDemonstrativoIndices = "TVornDPDemonstrativoIndices";

// The constructor and the registration both read this declaration. The aliases must match the ones
// ValidarDado asks for, and the numbers in the period list must match TAgruparPeriodoIndice, to
// which they are cast. The result declares only DescrIndice, because the period columns depend on
// the dates and arrive with each run's copy.
const fw::DeclaracaoProcesso kDeclDPDemonstrativoIndices{
    .caption = "Demonstração dos Índices",
    .itens = {fw::ItemEmpresaConsulta(),
              fw::ItemFilialConsulta(),
              {.alias = "pAgruparPeriodo",
               .caption = "Período",
               .hint = "Informe como deseja fazer o agrupamento dos saldos",
               .tipo = TipoItemParam::Combo,
               .padrao = "2",
               .requerido = true,
               .listaValores = "Diário=1;Mensal=2;Trimestral=3;Semestral=4;Anual=5"},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pCodigoIndice", .caption = "Índice", .tipo = TipoItemParam::Inclusao},
              {.alias = "pCodigoMoeda", .tipo = TipoItemParam::Inteiro, .dicionario = "CODIGOMOEDA"},
              {.alias = "pFiltroOrigemLcto",
               .caption = "Filtro Origem Lançamentos",
               .tipo = TipoItemParam::Inclusao,
               .dicionario = "CODIGOORIGLCTOCTB"}},
    // The ratios' results, copied after every run.
    .resultados = {{.nome = "nClientDataSet",
                    .campos = {{.nome = "DescrIndice",
                                .tipo = fw::TipoCampo::String,
                                .tamanho = 50,
                                .caption = "Índices"}}}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "30 Consultas", .caption = "Demonstração dos Índices", .ordem = 150}},
};

// A blank or unreadable date becomes a null date and not a conversion error, so that ValidarDado
// can refuse it with its own message and the right parameter name. Exceptions other than ENError
// still pass through.
Data DataDemonstrativoIndices(const fw::TnpqParamItem& item) {
    try {
        return fw::Trim(item.GetAsString()).empty() ? Data() : item.GetAsDate();
    } catch (const fw::ENError&) {
        return Data();
    }
}

} // namespace

// One calculator serves the module for its whole life; a second run reuses it, and its Executar
// rebuilds the results.
TVornDPDemonstrativoIndices::TVornDPDemonstrativoIndices(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDemonstrativoIndices),
      FDemonstrativoIndicesCalc(std::make_unique<TVornDemonstrativoIndicesCalc>(s)) {}

std::string TVornDPDemonstrativoIndices::GetFormClass() const {
    return "TVornFPDemonstrativoIndices";
}

// The first rule broken, in this order.
void TVornDPDemonstrativoIndices::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    // Trimmed, so that a parameter holding only spaces counts as empty.
    const auto texto = [this](const char* alias) { return fw::Trim(Param(alias).GetAsString()); };
    // Everything is read before the first rule is tested, so FParams already holds the new values
    // even when a rule then refuses them.
    FParams = {.CodigoEmpresa = fw::InteiroOuZero(texto("pCodigoEmpresa")),
               .CodigoEstab = texto("pCodigoEstab"),
               .DataInicial = DataDemonstrativoIndices(Param("pDataInicial")),
               .DataFinal = DataDemonstrativoIndices(Param("pDataFinal")),
               .AgruparPeriodo = fw::InteiroOuZero(texto("pAgruparPeriodo")),
               .CodigoIndice = texto("pCodigoIndice"),
               .FiltroOrigem = texto("pFiltroOrigemLcto"),
               .CodigoMoeda = fw::InteiroOuZero(texto("pCodigoMoeda"))};
    const auto& p = FParams;
    // Throws, so the first broken rule ends the method and later rules can rely on earlier ones:
    // the dates are known to be filled before they are compared or asked for their month.
    const auto falhar = [](const char* alias, const char* mensagem) { throw fw::EnParam(alias, mensagem); };
    if (p.CodigoEmpresa == 0) falhar("pCodigoEmpresa", "Valor inválido para código da empresa!");
    if (p.DataInicial.IsNull()) falhar("pDataInicial", "Valor inválido para data inicial!");
    if (p.DataFinal.IsNull()) falhar("pDataFinal", "Valor inválido para data final!");
    if (p.DataInicial > p.DataFinal) falhar("pDataFinal", "A data inicial não pode ser maior que a final.");
    const auto agrupar = static_cast<TAgruparPeriodoIndice>(p.AgruparPeriodo);
    const int mesIni = p.DataInicial.Mes(), mesFim = p.DataFinal.Mes();
    if (agrupar == TAgruparPeriodoIndice::Trimestral) {
        // Quarters start in months 1, 4, 7 and 10: April gives (4 - 1) % 3 = 0 and passes, May
        // gives 1 and is refused. The final month must be a multiple of 3.
        if ((mesIni - 1) % 3 != 0)
            falhar("pDataInicial", "Competência inicial inválida para períodos trimestrais!");
        if (mesFim % 3 != 0) falhar("pDataFinal", "Competência final inválida para períodos trimestrais!");
    }
    if (agrupar == TAgruparPeriodoIndice::Semestral) {
        if (mesIni != 1 && mesIni != 7)
            falhar("pDataInicial", "Competência inicial inválida para períodos semestrais!");
        if (mesFim != 6 && mesFim != 12)
            falhar("pDataFinal", "Competência final inválida para períodos semestrais!");
    }
    // Only the start is tied to the year. A range from 01/01/2025 to 30/06/2026 passes, and the
    // calculator then ends the second year at the final date.
    if (agrupar == TAgruparPeriodoIndice::Anual && mesIni != 1)
        falhar("pDataInicial", "A competência inicial deve correponder ao primeiro dia e mês do ano!");
    // Daily grouping takes any two days in order; the other groupings need whole months, from a
    // first day to a last day.
    if (agrupar != TAgruparPeriodoIndice::Diario) {
        if (p.DataInicial.Dia() != 1)
            falhar("pDataInicial", "Competência inicial inválida. O dia informado na competência deve "
                                   "corresponder ao primeiro dia do mês!");
        if (!p.DataFinal.EhUltimoDiaMes())
            falhar("pDataFinal",
                   "Competência final inválida. O dia informado na competência deve corresponder "
                   "ao último dia do mês!");
    }
    // Selections become SQL through the interval filter: malformed text is refused here.
    fw::ParseIntervalo(p.CodigoEstab);
    // The parsed result is dropped: the call is made for its exception, which names the problem
    // before any balance is calculated.
    fw::ParseIntervalo(p.CodigoIndice);
    fw::ParseIntervalo(p.FiltroOrigem, fw::TipoFiltro::Texto);
}

void TVornDPDemonstrativoIndices::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    FDemonstrativoIndicesCalc->Executar(FParams);
    CopiarParaResultado();
    // The form receives the calculator's own dataset, which the next run rebuilds. The periods go
    // out as a copy, which a later run does not change.
    SetObjeto("cdsIndices", FDemonstrativoIndicesCalc->Indices());
    SetObjeto("LstPeriodos", std::make_shared<std::vector<Data>>(FDemonstrativoIndicesCalc->Periodos()));
    MontarDocumento();
    // Put on the panel by the result form, when one is open.
    if (FindAction("actConfigurarCxGrid") != nullptr) ExecutarAction("actConfigurarCxGrid");
}

// The declared result, in every mode (the browser's grid, `vorn run --result`): the ratios with their
// results, one column per period.
void TVornDPDemonstrativoIndices::CopiarParaResultado() {
    auto& indices = *FDemonstrativoIndicesCalc->Indices();
    auto& grade = Resultado("nClientDataSet");
    fw::CopyDataCDS(indices, grade);
    // The copy brings every column, so the ones not meant for the grid are hidden here.
    // "01032026Resultado" contains the searched text and stays visible; "TipoResult" does not and
    // is hidden.
    for (auto& campo : grade.Fields())
        campo.SetVisible(campo.Nome() == "DescrIndice" ||
                         campo.Nome().find("Resultado") != std::string::npos);
    grade.First();
    indices.First();
}

// One line per ratio; per period its numerator, denominator and result.
void TVornDPDemonstrativoIndices::MontarDocumento() {
    auto doc = CabecalhoDocumentoConsulta(FParams.CodigoEmpresa, FParams.CodigoEstab,
                                          "Demonstração dos Índices", false);
    doc.periodo =
        fmt::format("Período: {} a {}", FParams.DataInicial.ToString(), FParams.DataFinal.ToString());
    const auto& calc = *FDemonstrativoIndicesCalc;
    // Three columns per period, in the order numerator, denominator, result. Values are matched to
    // columns by position, so the row loop below must push in this same order.
    for (const auto periodo : calc.Periodos()) {
        const auto rotulo = calc.RotuloPeriodo(periodo);
        for (const char* parte : {"Dividendo", "Divisor", "Resultado"})
            doc.colunas.push_back(rotulo + " " + parte);
    }
    auto& ds = *calc.Indices();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        fw::reports::LinhaDocumento linha{.codigo = ds.FieldByName("CodigoIndice").AsString(),
                                          .descricao = ds.FieldByName("DescrIndice").AsString()};
        const int codigo = ds.FieldByName("CodigoIndice").AsInteger();
        for (const auto periodo : calc.Periodos()) {
            for (const char* parte : {"Dividendo", "Divisor"}) {
                // The field name repeats the day, month and year prefix the calculator builds: for
                // March 2026 by month it is "01032026Dividendo". A change to one format needs the
                // same change in the other.
                const auto& f = ds.FieldByName(
                    fmt::format("{:02}{:02}{:04}{}", periodo.Dia(), periodo.Mes(), periodo.Ano(), parte));
                // A null stays an empty cell and does not turn into 0; the calculator leaves these
                // fields null when the period's result rounds to zero.
                linha.valores.push_back(f.IsNull() ? std::nullopt : std::optional(f.AsDecimal()));
            }
            // Asked from the calculator and not read from the dataset, whose result column holds
            // formatted text in the browser.
            linha.valores.push_back(calc.Resultado(codigo, periodo));
        }
        doc.linhas.push_back(std::move(linha));
    }
    ds.First();
    fw::reports::PublicarDocumentos(*this, {std::move(doc)});
}

// Runs during static initialisation. The declaration it reads is defined earlier in this same
// source, so it is already built by then.
static const fw::RegistrarClasse<TVornDPDemonstrativoIndices> regDPDemonstrativoIndices{
    kClasseDPDemonstrativoIndices, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDemonstrativoIndices, kClasseDPDemonstrativoIndices)};

} // namespace vorn
