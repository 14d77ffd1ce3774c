/*
 * Assembles the SQL of previous and period balances from parts read from the monthly balances, the
 * daily balances or the entries, depending on the date range and filters. Parts of one query have
 * the same columns and are joined by "union all"; TotalExterno then sums them again, so an account
 * found in several parts still ends as one row. Entry queries pass through WhereLcto and
 * PernasLcto, which read each entry once per side. The two CriarMov methods must prepare the
 * monthly tables before handing over to the base class.
 */
#include "entries/managerial_balances/VornRepositorioSaldoCtb_U.h"

#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "entries/managerial_balances/SaldoCtbMensalHist.h"
#include "framework/data/TnClientDataSet.h"

#include <vector>

namespace vorn {

namespace {

constexpr const char* kSomasS = "cast(SUM(S.VALORDEB) as numeric(14,2)) VALORDEB, "
                                "cast(SUM(S.VALORCRED) as numeric(14,2)) VALORCRED ";

// The select list and the group by must both take their establishment column through here with the
// same p, or the SQL would select a column it does not group by.
std::string EstabRepositorioSaldoCtb(const TnParansSaldoCtb& p, const char* texto) {
    return p.RelacionarFilial ? texto : "";
}

std::string Perna(const TnParansSaldoCtb& p, bool debito, const std::string& where,
                  TVornRepositorioSaldoCtb::ComData data, bool classif, bool estab) {
    using Base = TVornRepositorioSaldoCtbBase;
    const std::string coluna = debito ? "L.CONTACTBDEB" : "L.CONTACTBCRED";
    const bool comData = data == TVornRepositorioSaldoCtb::ComData::Sim;
    std::string sql = "select " + coluna + " CONTACTB, " + (estab ? "L.CODIGOESTAB, " : "") +
                      (comData ? "L.DATALCTOCTB DATASALDO, " : "");
    sql += debito
               ? "cast(sum(L.VALORLCTOCTB) as numeric(14,2)) VALORDEB, cast(0 as Numeric(14,2)) VALORCRED "
               : "cast(0 as Numeric(14,2)) VALORDEB, cast(sum(L.VALORLCTOCTB) as numeric(14,2)) VALORCRED ";
    sql += "from LCTOCTB L ";
    // A classification list replaces the account filter instead of adding to it: the join on
    // PLANOESPEC already limits the accounts. The list goes into IN (...) as it stands, so it must
    // arrive as valid SQL.
    const bool porClassif = classif && !p.FiltroClassificacao.empty();
    if (porClassif)
        sql += "join PLANOESPEC P ON (L.CODIGOEMPRESA = P.CODIGOEMPRESA AND " + coluna +
               " = P.CONTACTB AND P.CLASSIFCONTA IN (" + p.FiltroClassificacao + ")) ";
    // The joins have to be complete before this point, since the text in where opens the WHERE
    // clause and later filters only extend it.
    sql += Base::GetJoinContraPartida(p, coluna) + where;
    if (!porClassif) sql += Base::GetFiltroContaCtbInclusion(p, coluna);
    // Entries with no account on this side are dropped; they would otherwise form a group with a
    // null account.
    sql += " and " + coluna + " is not null group by " + coluna + (estab ? ", L.CODIGOESTAB" : "") +
           (comData ? ", L.DATALCTOCTB" : "");
    return sql;
}

} // namespace

// Supplies the word "where", so condicaoData and whatever is appended later must begin with " and
// ".
std::string TVornRepositorioSaldoCtb::WhereLcto(const TnParansSaldoCtb& p, const std::string& condicaoData) {
    return "where L.CODIGOEMPRESA = " + LitEmpresa(p) + condicaoData;
}

std::string TVornRepositorioSaldoCtb::PernasLcto(const TnParansSaldoCtb& p, const std::string& where,
                                                 ComData data, ComClassif classif, bool estab) {
    const bool c = classif == ComClassif::Sim;
    return Perna(p, true, where, data, c, estab) + " union all " + Perna(p, false, where, data, c, estab);
}

// The inner SQL must expose CODIGOESTAB when p.RelacionarFilial is set and DATASALDO when data is
// Sim, because the outer select names them. SQL Server requires the alias after the parenthesis.
std::string TVornRepositorioSaldoCtb::TotalExterno(const TnParansSaldoCtb& p, const std::string& interno,
                                                   ComData data) {
    const bool comData = data == ComData::Sim;
    return "select CONTACTB, " + EstabRepositorioSaldoCtb(p, "CODIGOESTAB, ") +
           (comData ? "DATASALDO, " : "") +
           "cast(SUM(VALORDEB) as numeric(14,2)) VALORDEB, cast(SUM(VALORCRED) as numeric(14,2)) VALORCRED "
           "from(" +
           interno + ") aliasmssql group by CONTACTB" + EstabRepositorioSaldoCtb(p, ", CODIGOESTAB") +
           (comData ? ", DATASALDO" : "");
}

// For DataInicial 15 March this reads 1 to 14 March. For 1 March the range would end before it
// starts and match nothing.
std::string TVornRepositorioSaldoCtb::GetSqlLctoCtbAnterior(const TnParansSaldoCtb& p) const {
    const auto where = WhereLcto(p, " and L.DATALCTOCTB between " + Lit(p.DataInicial.PrimeiroDiaMes()) +
                                        " and " + Lit(p.DataInicial.AddDias(-1))) +
                       GetFiltroEstabInclusion(p, "L.") + GetFiltroTipoLancamento(p, "L.") +
                       GetFiltroHistoricoInclusion(p, "L.");
    return PernasLcto(p, where, ComData::Nao, ComClassif::Nao, p.RelacionarFilial);
}

std::unique_ptr<fw::TnClientDataSet>
TVornRepositorioSaldoCtb::CriarMovSaldoCtbAnterior(const TnParansSaldoCtb& p) {
    GarantirSaldoCtbMensal(con_, p.CodigoEmpresa);
    // The per-history table matters only when a history filter is set and the class reads it; a
    // subclass that answers false to LeSaldoMensalHist is spared the rebuild.
    if (p.TemFiltroHistorico() && LeSaldoMensalHist()) GarantirSaldoCtbMensalHist(con_, p.CodigoEmpresa);
    return TVornRepositorioSaldoCtbBase::CriarMovSaldoCtbAnterior(p);
}

std::unique_ptr<fw::TnClientDataSet>
TVornRepositorioSaldoCtb::CriarMovSaldoCtbAtual(const TnParansSaldoCtb& p) {
    // Needed here too, as the period may read SALDOCTBMENSAL and this method can be called without
    // the previous balance having been read first.
    GarantirSaldoCtbMensal(con_, p.CodigoEmpresa);
    return TVornRepositorioSaldoCtbBase::CriarMovSaldoCtbAtual(p);
}

// The origin flag is ignored: this SQL has no origin condition, and
// GetSqlReduzirOrigemSaldoAnterior supplies the amounts to take off.
std::string TVornRepositorioSaldoCtb::GetSqlSaldoCtbAnteriorOri(const TnParansSaldoCtb& p, bool) const {
    std::string sql =
        "select S.CONTACTB, " + EstabRepositorioSaldoCtb(p, "S.CODIGOESTAB, ") + kSomasS +
        "from SALDOCTBMENSALHIST S where S.CODIGOEMPRESA = " + LitEmpresa(p) +
        GetFiltroEstabInclusion(p, "S.") + GetFiltroTipoLancamento(p, "S.") +
        GetFiltroHistoricoInclusion(p, "S.") + GetFiltroContaCtbInclusion(p, "S.CONTACTB") +
        GetFiltroContaContraPartida(p, "S.CONTACTB", "S.DATASALDO", TnTipoFiltroData::tfdAnteriorInicioMes) +
        " and S.DATASALDO < " + Lit(p.DataInicial.PrimeiroDiaMes()) + " group by S.CONTACTB" +
        EstabRepositorioSaldoCtb(p, ", S.CODIGOESTAB");
    // When the period starts on the first of a month, the earlier months cover everything and the
    // single select already has one row per key.
    if (CompetenciaEhDiaPrimeiro(p.DataInicial)) return sql;
    return TotalExterno(p, sql + " union all " + GetSqlLctoCtbAnterior(p), ComData::Nao);
}

std::string TVornRepositorioSaldoCtb::GetSqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const {
    const auto comum = "S.CODIGOEMPRESA = " + LitEmpresa(p) + GetFiltroTipoLancamento(p, "S.") +
                       GetFiltroEstabInclusion(p, "S.") + GetFiltroContaCtbInclusion(p, "S.CONTACTB");
    // The counterpart filter receives the date type of the stretch being read, so tipo and datas
    // must describe the same days.
    const auto parte = [&](const char* tabela, TnTipoFiltroData tipo, const std::string& datas) {
        return "select S.CONTACTB, " + EstabRepositorioSaldoCtb(p, "S.CODIGOESTAB, ") + kSomasS + "from " +
               tabela + " S where " + comum +
               GetFiltroContaContraPartida(p, "S.CONTACTB", "S.DATASALDO", tipo) + datas +
               " group by S.CONTACTB" + EstabRepositorioSaldoCtb(p, ", S.CODIGOESTAB");
    };
    const auto inicioMes = p.DataInicial.PrimeiroDiaMes();
    const auto mensal = parte("SALDOCTBMENSAL", TnTipoFiltroData::tfdAnteriorInicioMes,
                              " and S.DATASALDO < " + Lit(inicioMes));
    if (CompetenciaEhDiaPrimeiro(p.DataInicial)) return mensal;
    const auto diario =
        parte("SALDOCTB", TnTipoFiltroData::tfdAnterior,
              " and S.DATASALDO between " + Lit(inicioMes) + " and " + Lit(p.DataInicial.AddDias(-1)));
    // "union all" matters: an account with 50.00/0 in both parts must total 100.00, while a plain
    // "union" would merge the two equal rows and give 50.00.
    return TotalExterno(p, mensal + " union all " + diario, ComData::Nao);
}

// Cuts the period into whole months and loose ends. From 15 January to 10 April, February and
// March come from SALDOCTBMENSAL, and 15 to 31 January and 1 to 10 April from SALDOCTB.
std::string TVornRepositorioSaldoCtb::GetSqlSaldoCtbAtual(const TnParansSaldoCtb& p) const {
    const bool porDia = PorDia(p);
    const auto parte = [&](const char* tabela, const std::string& datas) {
        std::string sql = "select S.CONTACTB, " + EstabRepositorioSaldoCtb(p, "S.CODIGOESTAB, ") +
                          (porDia ? "S.DATASALDO, " : "") + kSomasS + "from " + tabela + " S ";
        if (!p.FiltroClassificacao.empty())
            sql += "JOIN PLANOESPEC P ON (S.CODIGOEMPRESA = P.CODIGOEMPRESA AND S.CONTACTB = P.CONTACTB AND "
                   "CLASSIFCONTA IN (" +
                   p.FiltroClassificacao + ")) ";
        sql += "where S.CODIGOEMPRESA = " + LitEmpresa(p) + datas + GetFiltroTipoLancamento(p, "S.") +
               GetFiltroEstabInclusion(p, "S.");
        if (p.FiltroClassificacao.empty()) sql += GetFiltroContaCtbInclusion(p, "S.CONTACTB");
        return sql + GetFiltroContaContraPartida(p, "S.CONTACTB", "S.DATASALDO", TnTipoFiltroData::tfdAtual) +
               " group by S.CONTACTB" + EstabRepositorioSaldoCtb(p, ", S.CODIGOESTAB") +
               (porDia ? ", S.DATASALDO" : "");
    };
    const auto entre = [](fw::Data de, fw::Data ate) {
        return " and S.DATASALDO between " + Lit(de) + " and " + Lit(ate);
    };
    // The whole months inside the period.
    const auto primeiroMes =
        CompetenciaEhDiaPrimeiro(p.DataInicial) ? p.DataInicial : p.DataInicial.UltimoDiaMes().AddDias(1);
    const auto ultimoMes =
        p.DataFinal.EhUltimoDiaMes() ? p.DataFinal : p.DataFinal.PrimeiroDiaMes().AddDias(-1);
    // With no whole month inside, the bounds cross: 10 to 20 March gives 1 April as the first and
    // the last day of February as the last, so the daily table answers alone.
    if (!LerMesesInteiros(p) || primeiroMes > ultimoMes)
        return parte("SALDOCTB", entre(p.DataInicial, p.DataFinal));

    std::vector<std::string> partes{parte("SALDOCTBMENSAL", entre(primeiroMes, ultimoMes))};
    // The ends stop one day short of the whole months; an overlap would count those days twice.
    if (p.DataInicial < primeiroMes)
        partes.push_back(parte("SALDOCTB", entre(p.DataInicial, primeiroMes.AddDias(-1))));
    if (ultimoMes < p.DataFinal)
        partes.push_back(parte("SALDOCTB", entre(ultimoMes.AddDias(1), p.DataFinal)));
    if (partes.size() == 1) return partes.front();
    std::string uniao;
    for (const auto& parteSql : partes)
        uniao += (uniao.empty() ? "" : " union all ") + parteSql;
    return TotalExterno(p, uniao, porDia ? ComData::Sim : ComData::Nao);
}

std::string TVornRepositorioSaldoCtb::GetSqlLctoCtbAtualOri(const TnParansSaldoCtb& p,
                                                            bool considerarOrigem) const {
    const auto where =
        WhereLcto(p, " and L.DATALCTOCTB between " + Lit(p.DataInicial) + " and " + Lit(p.DataFinal)) +
        (considerarOrigem ? GetFiltroOrigemLctoCtb(p, "L.") : "") + GetFiltroEstabInclusion(p, "L.") +
        GetFiltroTipoLancamento(p, "L.") + GetFiltroHistoricoInclusion(p, "L.");
    // The legs and the outer total must get the same value, or the outer select would name a
    // DATASALDO the legs lack.
    const auto data = PorDia(p) ? ComData::Sim : ComData::Nao;
    return TotalExterno(p, PernasLcto(p, where, data, ComClassif::Sim, p.RelacionarFilial), data);
}

// Has no lower date bound, since the previous balance accumulates everything before DataInicial.
// It is grouped like that balance, without days, so the two can be matched for the subtraction.
std::string TVornRepositorioSaldoCtb::GetSqlReduzirOrigemSaldoAnterior(const TnParansSaldoCtb& p) const {
    const auto where = WhereLcto(p, " and L.DATALCTOCTB < " + Lit(p.DataInicial)) +
                       GetFiltroOrigemLctoCtb(p, "L.") + GetFiltroEstabInclusion(p, "L.") +
                       GetFiltroTipoLancamento(p, "L.") + GetFiltroHistoricoInclusion(p, "L.");
    return TotalExterno(p, PernasLcto(p, where, ComData::Nao, ComClassif::Nao, p.RelacionarFilial),
                        ComData::Nao);
}

} // namespace vorn
