/*
 * Builds previous balances that keep the day, one row per account, establishment and DATASALDO,
 * where the parent class totals the days away. GetSqlSaldoCtbAnterior sums SALDOCTB, while
 * GetSqlSaldoCtbAnteriorOri sums the debit and credit sides of LCTOCTB into the same five columns.
 * That common shape is what lets ReduzirLctoCtbAnteriorOri subtract one result from another by
 * key.
 */
#include "entries/managerial_balances/VornRepositorioSaldoCtbMoeda_U.h"

#include "framework/data/TnClientDataSet.h"

namespace vorn {

// No date condition is applied, and NATUREZASALDO comes beside VALORSALDO as stored: nothing is
// signed or netted here.
std::unique_ptr<fw::TnClientDataSet>
TVornRepositorioSaldoCtbMoeda::CriarMovImpSaldoCtb(const TnParansSaldoCtb& p) const {
    return Abrir("select CODIGOESTAB, CODIGOMOEDA, CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO from "
                 "IMPLSALDOCTB where CODIGOEMPRESA = " +
                 LitEmpresa(p) + GetFiltroEstabInclusion(p, "") + GetFiltroContaCtbInclusion(p, "CONTACTB") +
                 GetFiltroTipoLancamento(p, "") + " order by CODIGOESTAB, CODIGOMOEDA, CONTACTB");
}

// CODIGOESTAB is selected and grouped whatever p.RelacionarFilial says. DataInicial itself is left
// out, as it belongs to the period.
std::string TVornRepositorioSaldoCtbMoeda::GetSqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const {
    return "select CONTACTB, CODIGOESTAB, DATASALDO, cast(SUM(VALORDEB) as numeric(14,2)) VALORDEB, "
           "cast(SUM(VALORCRED) as numeric(14,2)) VALORCRED from SALDOCTB  where CODIGOEMPRESA = " +
           LitEmpresa(p) + " and DATASALDO < " + Lit(p.DataInicial) +
           GetFiltroDataImplSaldoCtb(p, "DATASALDO") + GetFiltroTipoLancamento(p, "") +
           GetFiltroEstabInclusion(p, "") + GetFiltroContaCtbInclusion(p, "CONTACTB") +
           " group by CONTACTB, CODIGOESTAB, DATASALDO order by CONTACTB, CODIGOESTAB, DATASALDO";
}

std::string TVornRepositorioSaldoCtbMoeda::GetSqlSaldoCtbAnteriorOri(const TnParansSaldoCtb& p,
                                                                     bool considerarOrigem) const {
    // Shared by both legs, so it holds only conditions that do not depend on the side; the account
    // filter is added per leg, on that leg's own column.
    const auto where = "where CODIGOEMPRESA = " + LitEmpresa(p) + " and DATALCTOCTB < " + Lit(p.DataInicial) +
                       GetFiltroDataImplSaldoCtb(p, "DATALCTOCTB") +
                       (considerarOrigem ? GetFiltroOrigemLctoCtb(p, "") : "") +
                       GetFiltroEstabInclusion(p, "") + GetFiltroTipoLancamento(p, "") +
                       GetFiltroHistoricoInclusion(p, "");
    const auto perna = [&](const char* coluna, bool debito) {
        return std::string("select ") + coluna + " CONTACTB, CODIGOESTAB, DATALCTOCTB DATASALDO, " +
               (debito
                    ? "cast(sum(VALORLCTOCTB) as numeric(14,2)) VALORDEB, cast(0 as Numeric(14,2)) VALORCRED "
                    : "cast(0 as Numeric(14,2)) VALORDEB, cast(sum(VALORLCTOCTB) as numeric(14,2)) "
                      "VALORCRED ") +
               "from LCTOCTB " + where + GetFiltroContaCtbInclusion(p, coluna) + " and " + coluna +
               " is not null  group by " + coluna + ", CODIGOESTAB, DATALCTOCTB ";
    };
    // An account debited 100.00 and credited 30.00 on one day leaves the legs as 100.00/0 and
    // 0/30.00; the outer sum makes them one row, 100.00/30.00.
    return "select CONTACTB, CODIGOESTAB, DATASALDO, cast(SUM(VALORDEB) as numeric(14,2)) VALORDEB, "
           "cast(SUM(VALORCRED) as numeric(14,2)) VALORCRED from(" +
           perna("CONTACTBDEB", true) + " union all " + perna("CONTACTBCRED", false) +
           ") aliasmssql group by CONTACTB, CODIGOESTAB, DATASALDO";
}

void TVornRepositorioSaldoCtbMoeda::ReduzirLctoCtbAnteriorOri(fw::TnClientDataSet& ds,
                                                              const TnParansSaldoCtb& p) {
    // Passing true keeps just the entries the origin filter selects. The key must list the columns
    // the query groups by, so that each key occurs once in it.
    auto reducao = Abrir(GetSqlSaldoCtbAnteriorOri(p, true));
    Subtrair(ds, *reducao, "CONTACTB;CODIGOESTAB;DATASALDO");
}

} // namespace vorn
