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
    if (!MarcadaSaldoCtb(con, kMesesMarcados, codigoEmpresa)) return;
    const auto comandos = ComandosRefazerSaldoCtbMensal(con.GetDialeto());
    fw::Transacao t(con);
    std::size_t i = 0;
    // PostgreSQL: the lock first, then the marks again (another reader may have regrouped them meanwhile).
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL) {
        con.ExecuteDirect(comandos.at(i++));
        if (!MarcadaSaldoCtb(con, kMesesMarcados, codigoEmpresa)) {
            t.Confirmar();
            return;
        }
    }
    con.ExecuteDirect(comandos.at(i++), {codigoEmpresa});
    const auto meses = con.ExecuteQuery(
        "SELECT DATASALDO FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa ORDER BY DATASALDO",
        {codigoEmpresa});
    const auto agrupar = con.Preparar(comandos.at(i++));
    for (std::size_t m = 0; m < meses->RecordCount(); ++m) {
        agrupar->Bind("pEmpresa", codigoEmpresa);
        agrupar->Bind("pMes", meses->Valor(m, 0));
        agrupar->Executar();
    }
    con.ExecuteDirect(comandos.at(i), {codigoEmpresa});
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
    // One month's range of the daily key, which leads with the date, a statement per marked month: a month's
    // days sort in a fraction of the memory all the marked months' days took (on PostgreSQL in memory at the
    // default work_mem), and its groups reach the monthly key in its order. On PostgreSQL one statement over
    // every mark, each month joined LATERAL, was planned from the marks' table without statistics: its cost
    // estimate was hundreds of times the real one and the server compiled it (JIT) for about 0.2 s first.
    const std::string mes = d == fw::Dialeto::PostgreSQL ? "cast(:pMes as date)" : ":pMes";
    // SQLite keeps decimals as doubles: the sums are rounded back to cents.
    const auto soma = [d](const std::string& coluna) {
        return d == fw::Dialeto::SQLite ? "round(sum(" + coluna + "), 2)" : "sum(" + coluna + ")";
    };
    r.push_back(fmt::format(
        "{0}SELECT CODIGOEMPRESA, CODIGOESTAB, CONTACTB, {1}, TIPOLANCAMENTO, {2}, {3} FROM SALDOCTB WHERE "
        "CODIGOEMPRESA = :pEmpresa AND DATASALDO >= {1} AND DATASALDO < {4} GROUP BY CODIGOEMPRESA, "
        "CODIGOESTAB, CONTACTB, TIPOLANCAMENTO HAVING {2} <> 0 OR {3} <> 0{5}",
        kInserir, mes, soma("VALORDEB"), soma("VALORCRED"), MesSeguinte(mes, d),
        // PostgreSQL's grouping may be hashed: the groups in the key's order.
        d == fw::Dialeto::PostgreSQL ? " ORDER BY CODIGOESTAB, CONTACTB, TIPOLANCAMENTO" : ""));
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
