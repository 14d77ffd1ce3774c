#include "entries/managerial_balances/SaldoCtbMensal.h"

#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "framework/base/Variant.h"
#include "framework/db/Comando.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <set>

namespace vorn {
namespace {

constexpr const char* kMesesMarcados =
    "SELECT 1 FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa LIMIT 1";

bool MarcadaSaldoCtb(fw::Conexao& con, const std::string& sql, int empresa) {
    return con.ExecuteQuery(sql, {empresa})->RecordCount() > 0;
}

std::string MesSeguinte(const std::string& coluna, fw::Dialeto d) {
    return d == fw::Dialeto::PostgreSQL ? fmt::format("cast({} + interval '1 month' as date)", coluna)
                                        : fmt::format("date({}, '+1 month')", coluna);
}

} // namespace

void RefazerSaldoCtbMarcado(fw::Conexao& con, int codigoEmpresa, const std::string& sqlMarcada,
                            const std::vector<std::string>& comandos) {
    if (!MarcadaSaldoCtb(con, sqlMarcada, codigoEmpresa)) return;
    fw::Transacao t(con);
    std::size_t i = 0;
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) con.ExecuteDirect(comandos.at(i++));
    if (MarcadaSaldoCtb(con, sqlMarcada, codigoEmpresa))
        for (; i < comandos.size(); ++i)
            con.ExecuteDirect(comandos[i], {codigoEmpresa});
    t.Confirmar();
}

void GarantirSaldoCtbMensal(fw::Conexao& con, int codigoEmpresa) {
    const auto d = con.GetDialeto();
    const auto comandos = ComandosRefazerSaldoCtbMensal(d);
    if (d == fw::Dialeto::PostgreSQL) {
        RefazerSaldoCtbMarcado(con, codigoEmpresa, kMesesMarcados, comandos);
        return;
    }
    if (!MarcadaSaldoCtb(con, kMesesMarcados, codigoEmpresa)) return;
    fw::Transacao t(con);
    con.ExecuteDirect(comandos.at(0), {codigoEmpresa});
    const auto meses = con.ExecuteQuery(
        "SELECT DATASALDO FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa ORDER BY DATASALDO",
        {codigoEmpresa});
    const auto agrupar = con.Preparar(comandos.at(1));
    for (std::size_t i = 0; i < meses->RecordCount(); ++i) {
        agrupar->Bind("pEmpresa", codigoEmpresa);
        agrupar->Bind("pMes", meses->Valor(i, 0));
        agrupar->Executar();
    }
    con.ExecuteDirect(comandos.at(2), {codigoEmpresa});
    t.Confirmar();
}

std::vector<std::string> ComandosRefazerSaldoCtbMensal(fw::Dialeto d) {
    std::vector<std::string> r;
    if (d == fw::Dialeto::PostgreSQL) r.emplace_back("LOCK TABLE SALDOCTB IN SHARE ROW EXCLUSIVE MODE");
    r.emplace_back("DELETE FROM SALDOCTBMENSAL WHERE (CODIGOEMPRESA, DATASALDO) IN (SELECT CODIGOEMPRESA, "
                   "DATASALDO FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa)");
    constexpr const char* kInserir =
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) ";
    if (d == fw::Dialeto::SQLite) {
        // One month's range of the daily key, which leads with the date: a month's days sort in a fraction of
        // the memory all the marked months' days took, and its groups come out in the monthly key's order.
        // SQLite keeps decimals as doubles: the sums are rounded back to cents.
        r.push_back(fmt::format(
            "{}SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, :pMes, TIPOLANCAMENTO, round(sum(VALORDEB), 2), "
            "round(sum(VALORCRED), 2) FROM SALDOCTB WHERE CODIGOEMPRESA = :pEmpresa AND DATASALDO >= :pMes "
            "AND "
            "DATASALDO < {} GROUP BY CODIGOEMPRESA, CODIGOESTAB, CONTACTB, TIPOLANCAMENTO HAVING "
            "round(sum(VALORDEB), 2) <> 0 OR round(sum(VALORCRED), 2) <> 0",
            kInserir, MesSeguinte(":pMes", d)));
    } else {
        // Each marked month grouped over its own range of the daily key, which leads with the date, one
        // statement for all of them: a month's days sort in memory, no month is computed per daily row, and
        // each month's groups reach the monthly key in its order. Inside LATERAL the range is the index
        // scan's condition; a plain join by it made the planner test every daily row against every mark, and
        // a join by the month (date_trunc) sorted every marked day at once, on disk at the default work_mem.
        r.push_back(fmt::format(
            "{0}SELECT M.CODIGOEMPRESA, X.CODIGOESTAB, X.CONTACTB, M.DATASALDO, X.TIPOLANCAMENTO, "
            "X.VALORDEB, X.VALORCRED FROM SALDOCTBMESDEFASADO M CROSS JOIN LATERAL (SELECT S.CODIGOESTAB, "
            "S.CONTACTB, S.TIPOLANCAMENTO, sum(S.VALORDEB) VALORDEB, sum(S.VALORCRED) VALORCRED FROM "
            "SALDOCTB S WHERE S.CODIGOEMPRESA = M.CODIGOEMPRESA AND S.DATASALDO >= M.DATASALDO AND "
            "S.DATASALDO < {1} GROUP BY S.CODIGOESTAB, S.CONTACTB, S.TIPOLANCAMENTO HAVING "
            "sum(S.VALORDEB) <> 0 OR sum(S.VALORCRED) <> 0 ORDER BY S.CODIGOESTAB, S.CONTACTB, "
            "S.TIPOLANCAMENTO) X WHERE M.CODIGOEMPRESA = :pEmpresa",
            kInserir, MesSeguinte("M.DATASALDO", d)));
    }
    r.emplace_back("DELETE FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa");
    return r;
}

void GarantirSaldosCtb(fw::Conexao& con, int codigoEmpresa) {
    // The monthly table first: both readers take the daily table before the per-history one, as the writers.
    GarantirSaldoCtbMensal(con, codigoEmpresa);
    GarantirSaldoCtbMensalHist(con, codigoEmpresa);
}

void GarantirSaldosCtbMarcados(fw::Conexao& con) {
    std::set<int> empresas;
    for (const char* sql : {"SELECT DISTINCT CODIGOEMPRESA FROM SALDOCTBMESDEFASADO",
                            "SELECT CODIGOEMPRESA FROM SALDOCTBHISTDEFASADO"}) {
        const auto rs = con.ExecuteQuery(sql);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            empresas.insert(static_cast<int>(rs->Valor(i, 0).AsInt64()));
    }
    for (int empresa : empresas)
        GarantirSaldosCtb(con, empresa);
}

} // namespace vorn
