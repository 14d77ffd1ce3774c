/*
 * Computes financial ratios per period by summing account balances into a numerator and a
 * denominator and dividing them. Executar loads the ratios and their components, lets another data
 * module produce the balances, builds the period list with its columns, and ties each balance row
 * to a period before any ratio is summed. That order is needed: the tie uses both the balances and
 * the list, and the results are written into columns named after the periods. Results go to the
 * dataset for display and, as numbers, to FResultados, because the browser's column holds text. A
 * new run replaces the earlier balances, periods and results but keeps the balance module.
 */
#include "core/statements/ratios/VornDemonstrativoIndicesCalc_U.h"

#include "framework/base/Formato.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/NoNavegador.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/ControleCotacao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::TipoCampo;

constexpr const char* kMotorIndicesCalc = "TVornDPGerarSaldoCtbIndividual";
constexpr const char* kFormatoIndicesCalc = "##,##0.00";
constexpr const char* kTextoValorIndicesCalc = "###,##0.00";
// The value is already multiplied by 100 when this format is applied, so the sign is only a suffix
// to it.
constexpr const char* kTextoPercentualIndicesCalc = "###,##0.00%";
constexpr int kTamanhoTextoIndicesCalc = 50;

// The default serves monthly grouping. Daily never gets here: both callers treat it separately,
// since its step is a day and not a number of months.
int MesesDoPeriodoIndicesCalc(TAgruparPeriodoIndice agrupar) {
    switch (agrupar) {
    case TAgruparPeriodoIndice::Trimestral:
        return 3;
    case TAgruparPeriodoIndice::Semestral:
        return 6;
    case TAgruparPeriodoIndice::Anual:
        return 12;
    default:
        return 1;
    }
}

// Fixed-width start of a period's column names: 1 April 2026 gives "01042026". Each start date is
// in the list once, so the names do not collide.
std::string PrefixoPeriodoIndicesCalc(Data d) {
    return fmt::format("{:02}{:02}{:04}", d.Dia(), d.Mes(), d.Ano());
}

} // namespace

// The dataset is shared because callers receive the same object; it has no columns until
// MontarPeriodos adds them.
TVornDemonstrativoIndicesCalc::TVornDemonstrativoIndicesCalc(fw::Sessao& sessao)
    : FSessao(sessao), FcdsIndices(std::make_shared<fw::TnClientDataSet>("cdsIndices")) {}

void TVornDemonstrativoIndicesCalc::Executar(const TIndiceParams& params) {
    // Kept as a member because the later steps read it, and so does RotuloPeriodo when it is
    // called after the run.
    FParams = params;
    FLstPeriodos.clear();
    FResultados.clear();
    auto& con = FSessao.GetConexao();
    // No selection means no condition. The column name is a parameter because the second query
    // joins two tables that both have CODIGOINDICE and needs the prefix.
    const auto filtro = [&](const char* coluna) {
        return FParams.CodigoIndice.empty()
                   ? std::string()
                   : fw::FilterInterval(coluna, FParams.CodigoIndice, fw::TipoFiltro::Numerico, true);
    };
    // GravarResultados reads these rows by position, 0 for the code to 4 for the note, so the
    // column order must not change alone.
    const auto indices = fw::ExecutarSQL(con,
                                         "select CODIGOINDICE, DESCRINDICE, TIPORESULTADO, NUMERODECIMAL, "
                                         "OBSERVACAO from PLESPINDICE where CODIGOEMPRESA = :pCodigoEmpresa "
                                         "and ORIGEMDADO <> 0 " +
                                             filtro("CODIGOINDICE") + " order by CODIGOINDICE",
                                         {FParams.CodigoEmpresa});
    // The join repeats the ORIGEMDADO condition, so components are loaded only for ratios the
    // first query could return.
    const auto seq = fw::ExecutarSQL(
        con,
        "select S.CODIGOINDICE, S.SEQ, S.TIPOINDICE, S.CONTACTB, S.TIPOSALDO, S.OPERACAO from PLESPINDICESEQ "
        "S "
        "inner join PLESPINDICE P on S.CODIGOEMPRESA = P.CODIGOEMPRESA and S.CODIGOINDICE = P.CODIGOINDICE "
        "and P.ORIGEMDADO <> 0 where S.CODIGOEMPRESA = :pCodigoEmpresa " +
            filtro("S.CODIGOINDICE") + " order by S.CODIGOINDICE, S.TIPOINDICE desc, S.SEQ",
        {FParams.CodigoEmpresa});
    // Grouped by ratio code to spare a query per ratio. Nulls get defaults: a null operation is 1
    // and adds, a null index type is 0 and falls to the denominator, and a null balance kind is 0
    // and yields zero.
    std::map<int, std::vector<Componente>> componentes;
    for (const auto& l : seq->Linhas())
        componentes[l[0].AsInt()].push_back({.indice = l[0].AsInt(),
                                             .tipoIndice = l[2].IsNull() ? 0 : l[2].AsInt(),
                                             .conta = l[3].AsInt64(),
                                             .tipoSaldo = l[4].IsNull() ? 0 : l[4].AsInt(),
                                             .operacao = l[5].IsNull() ? 1 : l[5].AsInt()});
    CarregarSaldos();
    MontarPeriodos();
    PosicionarSaldosNosPeriodos();
    for (const auto& indice : indices->Linhas()) {
        const auto it = componentes.find(indice[0].AsInt());
        // A ratio without components gets no row.
        if (it == componentes.end()) continue;
        std::vector<TSaldoIndice> saldos(FLstPeriodos.size());
        // Example: numerator accounts of 100 with operation 1 and 30 with operation 2 give 100 -
        // 30 = 70; a denominator of 200 then makes the ratio 0.35. An account without balances
        // adds nothing.
        for (const auto& c : it->second) {
            const auto contas = FSaldos.find(c.conta);
            if (contas == FSaldos.end()) continue;
            for (const auto& s : contas->second) {
                // Must come before the index is used: -1 marks a row outside the listed periods,
                // and cast to an unsigned size it would point far past the vector.
                if (s.periodo < 0) continue;
                auto valor = ValorComponente(c, s);
                if (c.operacao == 2) valor = -valor;
                auto& saldo = saldos[static_cast<std::size_t>(s.periodo)];
                (c.tipoIndice == 2 ? saldo.Dividendo : saldo.Divisor) += valor;
            }
        }
        GravarResultados(indice, saldos);
    }
    FcdsIndices->First();
}

// Daily and monthly need one run, with the balance module splitting it by date. Longer periods get
// one run each, so that the opening and closing balances belong to the whole quarter, half-year or
// year.
void TVornDemonstrativoIndicesCalc::CarregarSaldos() {
    FSaldos.clear();
    const auto agrupar = static_cast<TAgruparPeriodoIndice>(FParams.AgruparPeriodo);
    if (agrupar == TAgruparPeriodoIndice::Diario || agrupar == TAgruparPeriodoIndice::Mensal) {
        RodarMotor(FParams.DataInicial, FParams.DataFinal, agrupar == TAgruparPeriodoIndice::Diario ? 1 : 2);
        return;
    }
    const int meses = MesesDoPeriodoIndicesCalc(agrupar);
    Data inicio = agrupar == TAgruparPeriodoIndice::Anual ? Data(FParams.DataInicial.Ano(), 1, 1)
                                                          : FParams.DataInicial.PrimeiroDiaMes();
    while (inicio <= FParams.DataFinal) {
        // From 01/01/2026 a quarter ends at 01/04/2026 less one day, 31/03/2026. The final date
        // caps the last period: a year starting 01/01/2026 with a final date of 30/06/2026 stops
        // there.
        const Data fim = std::min(inicio.IncMonth(meses).AddDias(-1), FParams.DataFinal);
        RodarMotor(inicio, fim, 0);
        inicio = inicio.IncMonth(meses);
    }
}

// Every account's rows, by account: the components read them without a query or a filter of their own.
void TVornDemonstrativoIndicesCalc::RodarMotor(Data inicial, Data final, int agrupar) {
    // Created on first use and kept, so the runs for several periods, and later calls, share one
    // object. Its parameters are therefore cleared and set again each time.
    if (!FDMSaldoCtb) FDMSaldoCtb = fw::CriarDMNovo(kMotorIndicesCalc);
    auto& motor = dynamic_cast<fw::TnDMPowerParam&>(*FDMSaldoCtb);
    motor.LimparParamsINI();
    // The chosen currency is not passed on; ValorComponente converts the amounts later.
    motor.AplicarTextos({{"pCodigoEmpresa", std::to_string(FParams.CodigoEmpresa)},
                         {"pTotalizarSintetica", "1"},
                         {"pListarContasMovimentoZero", "1"},
                         {"pCodigoEstab", FParams.CodigoEstab},
                         {"pTipoAgruparData", std::to_string(agrupar)},
                         {"pConsiderarFiltroLctoCtb", "1"},
                         {"pFiltroOrigemLcto", FParams.FiltroOrigem},
                         {"pDataInicial", inicial.ToString()},
                         {"pDataFinal", final.ToString()}});
    motor.Executar();
    auto& cds = motor.Componente<fw::TnClientDataSet>("nClientDataSet");
    const auto valor = [&](const char* campo) {
        const auto& f = cds.FieldByName(campo);
        return f.IsNull() ? Decimal() : f.AsDecimal();
    };
    for (cds.First(); !cds.Eof(); cds.Next()) {
        if (cds.FieldByName("CONTACTB").IsNull()) continue;
        const auto& data = cds.FieldByName("DATASALDO");
        // Rows are appended, so with one run per period an account gathers the rows of all of
        // them; only CarregarSaldos empties the map. A row without a date takes the run's final
        // date, which falls inside its period: 31/03/2026 by quarter leads to the key 01/01/2026.
        FSaldos[cds.FieldByName("CONTACTB").AsInt64()].push_back(
            {.data = data.IsNull() ? final : data.AsData(),
             .anterior = valor("SALDOANTERIOR"),
             .atual = valor("SALDOATUAL"),
             .debito = valor("DEBITO"),
             .credito = valor("CREDITO"),
             .movimento = valor("MOVIMENTO")});
    }
}

// Each balance row's period in the list, once: a row of a period outside the list (dated past the range)
// has no columns and counts nowhere.
void TVornDemonstrativoIndicesCalc::PosicionarSaldosNosPeriodos() {
    // Maps each period's first day to its place in FLstPeriodos, the same index used for the
    // totals in Executar.
    std::map<Data, int> posicoes;
    for (std::size_t i = 0; i < FLstPeriodos.size(); ++i)
        posicoes.emplace(FLstPeriodos[i], static_cast<int>(i));
    for (auto& [conta, linhas] : FSaldos)
        for (auto& s : linhas) {
            const auto p = posicoes.find(ChavePeriodo(s.data));
            s.periodo = p == posicoes.end() ? -1 : p->second;
        }
}

// Must return exactly the dates MontarPeriodos puts in the list, or the lookup misses and the
// balance is left out.
Data TVornDemonstrativoIndicesCalc::ChavePeriodo(Data data) const {
    switch (static_cast<TAgruparPeriodoIndice>(FParams.AgruparPeriodo)) {
    case TAgruparPeriodoIndice::Diario:
        return data;
    case TAgruparPeriodoIndice::Mensal:
        return data.PrimeiroDiaMes();
    case TAgruparPeriodoIndice::Trimestral:
        // Integer division drops to the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 =
        // 7.
        return Data(data.Ano(), (data.Mes() - 1) / 3 * 3 + 1, 1);
    case TAgruparPeriodoIndice::Semestral:
        return Data(data.Ano(), data.Mes() <= 6 ? 1 : 7, 1);
    default:
        return Data(data.Ano(), 1, 1);
    }
}

void TVornDemonstrativoIndicesCalc::MontarPeriodos() {
    const auto agrupar = static_cast<TAgruparPeriodoIndice>(FParams.AgruparPeriodo);
    // The same starting points as in CarregarSaldos, so that the runs and the columns cover the
    // same periods.
    Data d = agrupar == TAgruparPeriodoIndice::Diario  ? FParams.DataInicial
             : agrupar == TAgruparPeriodoIndice::Anual ? Data(FParams.DataInicial.Ano(), 1, 1)
                                                       : FParams.DataInicial.PrimeiroDiaMes();
    // A period is listed as soon as its first day is within the range, even when its end is past
    // it: by year, 01/01/2025 to 30/06/2026 lists 2025 and 2026.
    for (; d <= FParams.DataFinal; d = agrupar == TAgruparPeriodoIndice::Diario
                                           ? d.AddDias(1)
                                           : d.IncMonth(MesesDoPeriodoIndicesCalc(agrupar)))
        FLstPeriodos.push_back(d);

    auto& ds = *FcdsIndices;
    // The columns depend on the dates and grouping of this run, so the old ones go first, and the
    // dataset is created only after all the new ones are added.
    ds.Close();
    ds.RemoverCampos();
    ds.AddField("CodigoIndice", TipoCampo::Integer);
    ds.AddField("DescrIndice", TipoCampo::String, 50).SetDisplayLabel("Índices");
    ds.AddField("Observacao", TipoCampo::Memo);
    ds.AddField("TipoResult", TipoCampo::Integer);
    for (const auto periodo : FLstPeriodos) {
        const auto rotulo = RotuloPeriodo(periodo);
        for (const char* sufixo : {"Dividendo", "Divisor"}) {
            auto& f = ds.AddField(PrefixoPeriodoIndicesCalc(periodo) + sufixo, TipoCampo::Float);
            f.SetDisplayLabel(rotulo);
            f.SetDisplayFormat(kFormatoIndicesCalc);
        }
        // The browser shows the result as the text the ratio's kind asks for.
        const auto nome = PrefixoPeriodoIndicesCalc(periodo) + "Resultado";
        // Text in the browser, a number elsewhere. GravarResultados makes the same test when it
        // fills the column, and the two must stay in step.
        auto& resultado = fw::NoNavegador(FSessao)
                              ? ds.AddField(nome, TipoCampo::String, kTamanhoTextoIndicesCalc)
                              : ds.AddField(nome, TipoCampo::Float);
        resultado.SetDisplayLabel(rotulo);
        if (!fw::NoNavegador(FSessao)) resultado.SetDisplayFormat(kFormatoIndicesCalc);
    }
    ds.CreateDataSet();
    ds.SetIndexFieldNames("CodigoIndice");
}

std::string TVornDemonstrativoIndicesCalc::RotuloPeriodo(Data periodo) const {
    switch (static_cast<TAgruparPeriodoIndice>(FParams.AgruparPeriodo)) {
    case TAgruparPeriodoIndice::Diario:
        return periodo.ToString();
    case TAgruparPeriodoIndice::Mensal:
        return fmt::format("{} {}", fw::MesExtenso(periodo.Mes()), periodo.Ano());
    // Turns the first month into an ordinal: October gives (10 - 1) / 3 + 1 = 4.
    case TAgruparPeriodoIndice::Trimestral:
        return fmt::format("{} {}", fw::NomeTrimestre((periodo.Mes() - 1) / 3 + 1), periodo.Ano());
    case TAgruparPeriodoIndice::Semestral:
        return fmt::format("{} {}", fw::NomeSemestre(periodo.Mes() <= 6 ? 1 : 2), periodo.Ano());
    default:
        // A last year that does not end in December is labelled with its final month, so a range
        // ending 30/06/2026 shows June before 2026, while full years show the number alone.
        if (periodo.Ano() == FParams.DataFinal.Ano() && FParams.DataFinal.Mes() != 12)
            return fmt::format("{}/{}", fw::MesExtenso(FParams.DataFinal.Mes()), periodo.Ano());
        return std::to_string(periodo.Ano());
    }
}

// Converted at the rate of the final date for every period.
Decimal TVornDemonstrativoIndicesCalc::ValorComponente(const Componente& c, const SaldoConta& s) {
    // Currency 0 leaves the amount as it is.
    fw::ControleCotacao cotacao(FSessao.GetConexao());
    const auto converter = [&](const Decimal& v) {
        return FParams.CodigoMoeda == 0 ? v
                                        : cotacao.ConverterValorEmMoeda(
                                              v, fw::kMoedaNacional, FParams.CodigoMoeda, FParams.DataFinal);
    };
    switch (c.tipoSaldo) {
    case 1:
        return converter(s.anterior);
    case 2:
        return converter(s.movimento);
    case 3:
        return converter(s.debito);
    case 4:
        return converter(s.credito);
    case 5:
        return converter(s.atual);
    case 6:
        // The average of opening and closing balance, each converted before the sum: 100 and 150
        // give 125.
        return fw::RoundValor(fw::Dividir(converter(s.anterior) + converter(s.atual), Decimal(2)));
    default:
        // An unknown balance kind counts as zero, so its component changes neither total.
        return {};
    }
}

void TVornDemonstrativoIndicesCalc::GravarResultados(const std::vector<fw::Variant>& indice,
                                                     const std::vector<TSaldoIndice>& saldos) {
    auto& ds = *FcdsIndices;
    // A null kind is treated as 1, a plain number, and null decimals as 2.
    const int tipoResultado = indice[2].IsNull() ? 1 : indice[2].AsInt();
    const int casas = indice[3].IsNull() ? 2 : indice[3].AsInt();
    // The ratio's row is written once, with all its periods.
    bool editando = false;
    for (std::size_t i = 0; i < saldos.size(); ++i) {
        const auto periodo = FLstPeriodos[i];
        const auto& saldo = saldos[i];
        // Divided with 18 decimals and rounded once, at the end. As a percentage with 2 decimals,
        // 1 / 3 gives 33.33; rounding the quotient first would give 33.00.
        Decimal resultado = fw::Dividir(saldo.Dividendo, saldo.Divisor, 18);
        if (tipoResultado == 2) resultado = resultado * Decimal(100);
        resultado = fw::RoundValor(resultado, casas);
        // Tested after rounding: 0.004 with 2 decimals is zero too. The period's three columns
        // then stay null and Resultado finds nothing; a ratio that is zero in every period gets no
        // row at all.
        if (resultado.IsZero()) continue;
        const auto prefixo = PrefixoPeriodoIndicesCalc(periodo);
        // The row is opened at the first period with a result, so its fixed fields are set once
        // and Post runs only if there is something to write.
        if (!editando) {
            if (ds.Locate("CodigoIndice", {indice[0]}))
                ds.Edit();
            else
                ds.Append();
            ds.FieldByName("CodigoIndice").SetValue(indice[0]);
            ds.FieldByName("DescrIndice").SetValue(indice[1]);
            ds.FieldByName("Observacao").SetValue(indice[4]);
            ds.FieldByName("TipoResult").SetValue(fw::Variant(tipoResultado));
            editando = true;
        }
        ds.FieldByName(prefixo + "Dividendo").SetValue(saldo.Dividendo);
        ds.FieldByName(prefixo + "Divisor").SetValue(saldo.Divisor);
        if (fw::NoNavegador(FSessao))
            ds.FieldByName(prefixo + "Resultado")
                .SetValue(fw::FormatFloat(
                    tipoResultado == 2 ? kTextoPercentualIndicesCalc : kTextoValorIndicesCalc, resultado));
        else
            ds.FieldByName(prefixo + "Resultado").SetValue(resultado);
        // The rounded number is kept apart from the column, which may hold text.
        FResultados[{indice[0].AsInt(), periodo}] = resultado;
    }
    if (editando) ds.Post();
}

// Nullopt means that the last run stored no result for this ratio and period. Zeros are skipped on
// writing, so a returned number is never zero.
std::optional<Decimal> TVornDemonstrativoIndicesCalc::Resultado(int indice, Data periodo) const {
    const auto it = FResultados.find({indice, periodo});
    if (it == FResultados.end()) return std::nullopt;
    return it->second;
}

} // namespace vorn
