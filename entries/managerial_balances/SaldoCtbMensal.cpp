#include "entries/managerial_balances/SaldoCtbMensal.h"

#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "framework/base/Variant.h"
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

// SQLite keeps decimals as doubles: the sum is rounded back to cents before it is kept or compared.
std::string SomaCentavos(const std::string& coluna, fw::Dialeto d) {
    return d == fw::Dialeto::PostgreSQL ? fmt::format("sum({})", coluna)
                                        : fmt::format("round(sum({}), 2)", coluna);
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
    RefazerSaldoCtbMarcado(con, codigoEmpresa, kMesesMarcados, ComandosRefazerSaldoCtbMensal(d));
}

std::vector<std::string> ComandosRefazerSaldoCtbMensal(fw::Dialeto d) {
    std::vector<std::string> r;
    if (d == fw::Dialeto::PostgreSQL) r.emplace_back("LOCK TABLE SALDOCTB IN SHARE ROW EXCLUSIVE MODE");
    r.emplace_back("DELETE FROM SALDOCTBMENSAL WHERE (CODIGOEMPRESA, DATASALDO) IN (SELECT CODIGOEMPRESA, "
                   "DATASALDO FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa)");
    const auto deb = SomaCentavos("S.VALORDEB", d), cred = SomaCentavos("S.VALORCRED", d);
    constexpr const char* kInserir =
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) ";
    // SQLite joins in the order written with CROSS JOIN: the marks first, then each month's range of the
    // daily key.
    r.push_back(fmt::format(
        "{0}SELECT S.CODIGOEMPRESA, S.CODIGOESTAB, S.CONTACTB, M.DATASALDO, S.TIPOLANCAMENTO, {1}, {2} "
        "FROM SALDOCTBMESDEFASADO M {3} SALDOCTB S ON S.CODIGOEMPRESA = M.CODIGOEMPRESA AND S.DATASALDO "
        ">= "
        "M.DATASALDO AND S.DATASALDO < {4} WHERE M.CODIGOEMPRESA = :pEmpresa GROUP BY S.CODIGOEMPRESA, "
        "S.CODIGOESTAB, S.CONTACTB, M.DATASALDO, S.TIPOLANCAMENTO HAVING {1} <> 0 OR {2} <> 0",
        kInserir, deb, cred, d == fw::Dialeto::SQLite ? "CROSS JOIN" : "JOIN",
        MesSeguinte("M.DATASALDO", d)));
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
