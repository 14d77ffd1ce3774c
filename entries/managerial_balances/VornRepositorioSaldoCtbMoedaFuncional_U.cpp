/*
 * Writes the balance statements for amounts kept in a currency of their own. Total reads movement
 * at its source, joining the entries of LCTOCTB with the rows of ZERAMENTOCTBMOEDA, and serves the
 * history filter and the origin reductions. The other path reads stored balances, monthly and
 * daily, for the company and currency of the run. Origin code ZZ stands for the ZERAMENTOCTBMOEDA
 * rows and any other code for entries, so an origin filter decides which of the two sources take
 * part. Both paths return the same column names, which the base class relies on when it subtracts
 * one result from another.
 */
#include "entries/managerial_balances/VornRepositorioSaldoCtbMoedaFuncional_U.h"

#include "framework/base/Texto.h"
#include "framework/db/LiteraisSQL.h"

#include <algorithm>

namespace vorn {

namespace {

// The sums keep the names of the columns they add up, because the base class looks the amounts up
// by these names.
constexpr const char* kSomas = "cast(SUM(VALORDEB) as numeric(14,2)) VALORDEB, "
                               "cast(SUM(VALORCRED) as numeric(14,2)) VALORCRED ";

// Used in both the select list and the group by, so the establishment column appears in both or in
// neither.
std::string EstabRepositorioSaldoCtbMoedaFuncional(const TnParansSaldoCtb& p, const char* texto) {
    return p.RelacionarFilial ? texto : "";
}

std::string LitMoeda(const TnParansSaldoCtb& p) {
    return fw::ValorParaSQL(fw::Variant(p.CodigoMoeda), fw::TipoCampo::Smallint);
}

// The debit and the credit leg over `tabela`, summing `valor` on each side.
std::string Pernas(const TnParansSaldoCtb& p, const std::string& tabela, const std::string& valor,
                   const std::string& colunaData, const std::string& where, TTipoSaldo tipo) {
    const bool atual = tipo == TTipoSaldo::tsSaldoAtual;
    // Builds one side of the entries. The amount goes into its own column and a zero into the
    // other, so both legs have the same columns: an entry of 100 debiting account 10 and crediting
    // account 20 gives (10, 100, 0) and (20, 0, 100). A side without an account is skipped.
    const auto perna = [&](const std::string& coluna, bool debito) {
        const auto soma = "cast(sum(" + valor + ") as numeric(14,2))";
        return "select " + coluna + " CONTACTB, " +
               EstabRepositorioSaldoCtbMoedaFuncional(p, "CODIGOESTAB, ") +
               (atual ? colunaData + " DATASALDO, " : "") +
               (debito ? soma + " VALORDEB, cast(0 as Numeric(14,2)) VALORCRED "
                       : "cast(0 as Numeric(14,2)) VALORDEB, " + soma + " VALORCRED ") +
               "from " + tabela + " " + where +
               TVornRepositorioSaldoCtbBase::GetFiltroContaCtbInclusion(p, coluna) + " and " + coluna +
               " is not null  group by " + coluna + " " +
               EstabRepositorioSaldoCtbMoedaFuncional(p, ",CODIGOESTAB ") +
               (atual ? "," + colunaData + " " : "");
    };
    // It has to be "union all": a plain union would merge identical rows and lose their amounts.
    return perna("CONTACTBDEB", true) + " union all " + perna("CONTACTBCRED", false);
}

} // namespace

std::vector<std::string> TVornRepositorioSaldoCtbMoedaFuncional::GetFiltroOrigem(const TnParansSaldoCtb& p) {
    return GetOrigensFiltro(p);
}

// Tells whether the rows of ZERAMENTOCTBMOEDA belong to the filtered origins. Codes are trimmed
// here because those of the user's filter come as stored.
bool TVornRepositorioSaldoCtbMoedaFuncional::TemFiltroOrigemZZ(const TnParansSaldoCtb& p) {
    const auto lista = GetFiltroOrigem(p);
    return std::any_of(lista.begin(), lista.end(), [](const std::string& o) { return fw::Trim(o) == "ZZ"; });
}

// Not the opposite of TemFiltroOrigemZZ: a list of "ZZ" and "A" satisfies both, and an empty list
// satisfies neither.
bool TVornRepositorioSaldoCtbMoedaFuncional::TemFiltroOrigemDiferenteZZ(const TnParansSaldoCtb& p) {
    const auto lista = GetFiltroOrigem(p);
    return std::any_of(lista.begin(), lista.end(), [](const std::string& o) {
        const auto t = fw::Trim(o);
        return !t.empty() && t != "ZZ";
    });
}

// Only the window is applied. The origin itself needs no condition, as the whole table stands for
// ZZ.
std::string TVornRepositorioSaldoCtbMoedaFuncional::GetFiltroExternalData(const TnParansSaldoCtb& p) {
    return GetJanelaFiltroOrigem(p, "DATAZERAMENTO") + " ";
}

std::string TVornRepositorioSaldoCtbMoedaFuncional::GetSqlLctoCtb(const TnParansSaldoCtb& p,
                                                                  bool considerarOrigem,
                                                                  TTipoSaldo tipo) const {
    // An empty string tells Total that this source has no part in the result, as when the filter
    // names ZZ alone.
    if (considerarOrigem && !TemFiltroOrigemDiferenteZZ(p)) return {};
    // The period has both ends closed. The previous balance stops the day before DataInicial and,
    // for these entries, starts after DataImplSaldoCtb when that date is set.
    const auto datas =
        tipo == TTipoSaldo::tsSaldoAtual
            ? " and DATALCTOCTB between " + Lit(p.DataInicial) + " and " + Lit(p.DataFinal)
            : " and DATALCTOCTB < " + Lit(p.DataInicial) + GetFiltroDataImplSaldoCtb(p, "DATALCTOCTB");
    const auto where = "where CODIGOEMPRESA = " + LitEmpresa(p) + datas +
                       (considerarOrigem ? GetFiltroOrigemLctoCtb(p, "") : "") +
                       GetFiltroEstabInclusion(p, "") + GetFiltroTipoLancamento(p, "") +
                       GetFiltroHistoricoInclusion(p, "");
    return Pernas(p, "LCTOCTB", "VALORLCTOMOEDA", "DATALCTOCTB", where, tipo);
}

std::string TVornRepositorioSaldoCtbMoedaFuncional::GetSqlZeramentoMoedaFuncional(const TnParansSaldoCtb& p,
                                                                                  bool considerarOrigem,
                                                                                  TTipoSaldo tipo) const {
    // The counterpart of the test in GetSqlLctoCtb: a filter without ZZ leaves this source out.
    // When origins are not considered, both sources are read.
    if (considerarOrigem && !TemFiltroOrigemZZ(p)) return {};
    const auto datas = tipo == TTipoSaldo::tsSaldoAtual
                           ? " and DATAZERAMENTO between " + Lit(p.DataInicial) + " and " + Lit(p.DataFinal)
                           : " and DATAZERAMENTO < " + Lit(p.DataInicial);
    const auto where = "where CODIGOEMPRESA = " + LitEmpresa(p) + datas +
                       (considerarOrigem ? GetFiltroExternalData(p) : "") + GetFiltroEstabInclusion(p, "") +
                       GetFiltroTipoLancamento(p, "") + GetFiltroHistoricoInclusion(p, "");
    return Pernas(p, "ZERAMENTOCTBMOEDA", "VALORZERAMENTO", "DATAZERAMENTO", where, tipo);
}

// Joins whichever sources have something to give. A filter of "ZZ" leaves only the zeramentos, one
// of "A" only the entries, and no filter both.
std::string TVornRepositorioSaldoCtbMoedaFuncional::Total(const TnParansSaldoCtb& p, bool considerarOrigem,
                                                          TTipoSaldo tipo) const {
    const auto lctos = GetSqlLctoCtb(p, considerarOrigem, tipo);
    const auto zeramentos = GetSqlZeramentoMoedaFuncional(p, considerarOrigem, tipo);
    auto interno = lctos.empty()        ? zeramentos
                   : zeramentos.empty() ? lctos
                                        : lctos + " union all " + zeramentos;
    // Nothing to read (an origin filter naming no origin): an empty result of the same shape.
    if (interno.empty()) interno = Pernas(p, "LCTOCTB", "VALORLCTOMOEDA", "DATALCTOCTB", "where 1=0", tipo);
    const bool atual = tipo == TTipoSaldo::tsSaldoAtual;
    // The legs arrive as separate rows, so a second sum is needed: (10, 100, 0) and (10, 0, 40)
    // become one row for account 10 with 100 and 40. The derived table has an alias because many
    // database engines reject one without a name.
    return "select CONTACTB, " + EstabRepositorioSaldoCtbMoedaFuncional(p, "CODIGOESTAB, ") +
           (atual ? "DATASALDO, " : "") + kSomas + "from (" + interno + ") aliasmssql group by CONTACTB" +
           EstabRepositorioSaldoCtbMoedaFuncional(p, ", CODIGOESTAB") + (atual ? ", DATASALDO" : "");
}

std::string TVornRepositorioSaldoCtbMoedaFuncional::GetSqlSaldoCtbAnteriorOri(const TnParansSaldoCtb& p,
                                                                              bool considerarOrigem) const {
    return Total(p, considerarOrigem, TTipoSaldo::tsSaldoAnterior);
}

std::string TVornRepositorioSaldoCtbMoedaFuncional::GetSqlLctoCtbAtualOri(const TnParansSaldoCtb& p,
                                                                          bool considerarOrigem) const {
    return Total(p, considerarOrigem, TTipoSaldo::tsSaldoAtual);
}

std::string
TVornRepositorioSaldoCtbMoedaFuncional::GetSqlReduzirOrigemSaldoAnterior(const TnParansSaldoCtb& p) const {
    // The same total as the previous balance, limited to the filtered origins, so its rows match
    // the target on the same key.
    return Total(p, true, TTipoSaldo::tsSaldoAnterior);
}

// Whole months come from the monthly table and the days of a broken month from the daily one. For
// a DataInicial of 15 March, that is everything before 1 March plus 1 to 14 March; the two ranges
// must not overlap, or amounts would count twice.
std::string TVornRepositorioSaldoCtbMoedaFuncional::GetSqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const {
    const auto comum = " CODIGOEMPRESA = " + LitEmpresa(p) + " and CODIGOMOEDA = " + LitMoeda(p) +
                       GetFiltroTipoLancamento(p, "") + GetFiltroEstabInclusion(p, "") +
                       GetFiltroContaCtbInclusion(p, "CONTACTB");
    const auto inicioMes = p.DataInicial.PrimeiroDiaMes();
    const auto parte = [&](const char* tabela, const std::string& datas) {
        return "select CONTACTB, " + EstabRepositorioSaldoCtbMoedaFuncional(p, "CODIGOESTAB, ") + kSomas +
               "from " + tabela + " where " + comum + datas + " group by CONTACTB" +
               EstabRepositorioSaldoCtbMoedaFuncional(p, ", CODIGOESTAB");
    };
    const auto mensal = parte("SALDOCTBMOEDAMENSAL", " and DATASALDO < " + Lit(inicioMes));
    // On the first of a month there are no earlier days in it, so the daily table is not read.
    if (CompetenciaEhDiaPrimeiro(p.DataInicial)) return mensal;
    const auto diario = parte("SALDOCTBMOEDA", " and DATASALDO between " + Lit(inicioMes) + " and " +
                                                   Lit(p.DataInicial.AddDias(-1)));
    // An account can have a row from each table; the outer sum brings them back to one, which a
    // match by key depends on.
    return "select CONTACTB, " + EstabRepositorioSaldoCtbMoedaFuncional(p, "CODIGOESTAB, ") + kSomas +
           "from (" + mensal + " union all " + diario + ") aliasmssql group by CONTACTB" +
           EstabRepositorioSaldoCtbMoedaFuncional(p, ", CODIGOESTAB");
}

// Grouping by day gives one row per account and day even when several entry types have their own
// balance rows.
std::string TVornRepositorioSaldoCtbMoedaFuncional::GetSqlSaldoCtbAtual(const TnParansSaldoCtb& p) const {
    return "select CONTACTB, " + EstabRepositorioSaldoCtbMoedaFuncional(p, "CODIGOESTAB, ") + "DATASALDO, " +
           kSomas + "from SALDOCTBMOEDA where CODIGOEMPRESA = " + LitEmpresa(p) +
           " and CODIGOMOEDA = " + LitMoeda(p) + " and DATASALDO between " + Lit(p.DataInicial) + " and " +
           Lit(p.DataFinal) + GetFiltroTipoLancamento(p, "") + GetFiltroEstabInclusion(p, "") +
           GetFiltroContaCtbInclusion(p, "CONTACTB") + " group by CONTACTB, " +
           EstabRepositorioSaldoCtbMoedaFuncional(p, "CODIGOESTAB, ") + "DATASALDO";
}

} // namespace vorn
