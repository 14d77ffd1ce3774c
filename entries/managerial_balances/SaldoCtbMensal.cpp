#include "entries/managerial_balances/SaldoCtbMensal.h"

#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <optional>
#include <set>

namespace vorn {
namespace {

constexpr const char* kMesesMarcados =
    "SELECT 1 FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa LIMIT 1";
// The company's marked months and the first and last day of its daily rows (each an index probe).
constexpr const char* kMarcasEPeriodo =
    "SELECT (SELECT count(*) FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa), (SELECT "
    "min(DATASALDO) FROM SALDOCTB WHERE CODIGOEMPRESA = :pEmpresa), (SELECT max(DATASALDO) FROM SALDOCTB "
    "WHERE CODIGOEMPRESA = :pEmpresa)";

bool MarcadaSaldoCtb(fw::Conexao& con, const std::string& sql, int empresa) {
    return con.ExecuteQuery(sql, {empresa})->RecordCount() > 0;
}

// SQLite keeps decimals as doubles: the sum is rounded back to cents before it is kept or compared.
std::string SomaCentavos(const std::string& coluna, fw::Dialeto d) {
    return d == fw::Dialeto::PostgreSQL ? fmt::format("sum({})", coluna)
                                        : fmt::format("round(sum({}), 2)", coluna);
}

std::string PrimeiroDiaMes(const std::string& coluna, fw::Dialeto d) {
    return d == fw::Dialeto::PostgreSQL ? fmt::format("CAST(date_trunc('month', {}) AS DATE)", coluna)
                                        : fmt::format("date({}, 'start of month')", coluna);
}

std::string MesSeguinte(const std::string& coluna, fw::Dialeto d) {
    return d == fw::Dialeto::PostgreSQL ? fmt::format("cast({} + interval '1 month' as date)", coluna)
                                        : fmt::format("date({}, '+1 month')", coluna);
}

// SQLite reads the daily rows of the marked months either along the daily key, one straight scan of the
// company's rows that keeps those of a marked month, or through the date index, one table lookup per row.
// Measured on a year of 200,000 daily rows of a company: with 1 month of 12 marked the lookups take 0.35 G
// instructions against the scan's 0.69 G, but about the same CPU time (their pages are read out of order);
// with all 12, 4.57 G against 3.59 G and twice the CPU time. The scan is taken once the marks cover a
// quarter of the months the company has rows in. Nothing if the company has no mark.
std::optional<FormaReagrupar> FormaReagruparSQLite(fw::Conexao& con, int codigoEmpresa) {
    const auto rs = con.ExecuteQuery(kMarcasEPeriodo, {codigoEmpresa});
    const auto marcas = rs->Valor(0, 0).AsInt64();
    if (marcas == 0) return std::nullopt;
    const auto primeiro = rs->Valor(0, 1).AsData(), ultimo = rs->Valor(0, 2).AsData();
    const auto meses = primeiro.IsNull() || ultimo.IsNull() ? 1 : fw::MesesEntre(primeiro, ultimo) + 1;
    return marcas * 4 >= meses ? FormaReagrupar::VarrerEmpresa : FormaReagrupar::PorData;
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
    // PostgreSQL plans the join by its statistics (the key's order when most months are marked).
    auto forma = FormaReagrupar::PorData;
    if (d == fw::Dialeto::SQLite) {
        const auto escolhida = FormaReagruparSQLite(con, codigoEmpresa);
        if (!escolhida) return;
        forma = *escolhida;
    }
    RefazerSaldoCtbMarcado(con, codigoEmpresa, kMesesMarcados, ComandosRefazerSaldoCtbMensal(d, forma));
}

std::vector<std::string> ComandosRefazerSaldoCtbMensal(fw::Dialeto d, FormaReagrupar forma) {
    std::vector<std::string> r;
    if (d == fw::Dialeto::PostgreSQL) r.emplace_back("LOCK TABLE SALDOCTB IN SHARE ROW EXCLUSIVE MODE");
    r.emplace_back("DELETE FROM SALDOCTBMENSAL WHERE (CODIGOEMPRESA, DATASALDO) IN (SELECT CODIGOEMPRESA, "
                   "DATASALDO FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa)");
    const auto deb = SomaCentavos("S.VALORDEB", d), cred = SomaCentavos("S.VALORCRED", d);
    constexpr const char* kInserir =
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) ";
    if (forma == FormaReagrupar::VarrerEmpresa) {
        const auto mes = PrimeiroDiaMes("S.DATASALDO", d);
        r.push_back(fmt::format(
            "{0}SELECT S.CODIGOEMPRESA, S.CODIGOESTAB, S.CONTACTB, {1}, S.TIPOLANCAMENTO, {2}, {3} "
            "FROM SALDOCTB S WHERE S.CODIGOEMPRESA = :pEmpresa AND {1} IN (SELECT M.DATASALDO FROM "
            "SALDOCTBMESDEFASADO M WHERE M.CODIGOEMPRESA = :pEmpresa) GROUP BY S.CODIGOEMPRESA, "
            "S.CODIGOESTAB, S.CONTACTB, {1}, S.TIPOLANCAMENTO HAVING {2} <> 0 OR {3} <> 0",
            kInserir, mes, deb, cred));
    } else {
        // SQLite joins in the order written with CROSS JOIN: the marks first, the daily rows by date.
        r.push_back(fmt::format(
            "{0}SELECT S.CODIGOEMPRESA, S.CODIGOESTAB, S.CONTACTB, M.DATASALDO, S.TIPOLANCAMENTO, {1}, {2} "
            "FROM SALDOCTBMESDEFASADO M {3} SALDOCTB S ON S.CODIGOEMPRESA = M.CODIGOEMPRESA AND S.DATASALDO "
            ">= "
            "M.DATASALDO AND S.DATASALDO < {4} WHERE M.CODIGOEMPRESA = :pEmpresa GROUP BY S.CODIGOEMPRESA, "
            "S.CODIGOESTAB, S.CONTACTB, M.DATASALDO, S.TIPOLANCAMENTO HAVING {1} <> 0 OR {2} <> 0",
            kInserir, deb, cred, d == fw::Dialeto::SQLite ? "CROSS JOIN" : "JOIN",
            MesSeguinte("M.DATASALDO", d)));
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
