#include "entries/managerial_balances/SaldoCtbMensalHist.h"

#include "entries/managerial_balances/SaldoCtbMensal.h"

#include "framework/base/Variant.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

namespace vorn {
namespace {

std::string MesSaldoCtbMensalHist(const std::string& coluna, fw::Dialeto d) {
    return d == fw::Dialeto::PostgreSQL ? fmt::format("cast(date_trunc('month', {}) as date)", coluna)
                                        : fmt::format("date({}, 'start of month')", coluna);
}

constexpr const char* kHistMarcado = "SELECT 1 FROM SALDOCTBHISTDEFASADO WHERE CODIGOEMPRESA = :pEmpresa";

} // namespace

void MarcarSaldoCtbMensalHistDefasado(fw::Conexao& con, int codigoEmpresa) {
    if (con.GetDialeto() == fw::Dialeto::PostgreSQL)
        con.ExecuteDirect("LOCK TABLE SALDOCTBMENSALHIST IN ROW EXCLUSIVE MODE");
    con.ExecuteDirect("INSERT INTO SALDOCTBHISTDEFASADO (CODIGOEMPRESA) VALUES (:pEmpresa) ON CONFLICT "
                      "(CODIGOEMPRESA) DO NOTHING",
                      {codigoEmpresa});
}

void GarantirSaldoCtbMensalHist(fw::Conexao& con, int codigoEmpresa) {
    RefazerSaldoCtbMarcado(con, codigoEmpresa, kHistMarcado,
                           ComandosRefazerSaldoCtbMensalHist(con.GetDialeto()));
}

// Both sides of the company's entries that count for a history, each entry read once. On SQLite along the
// primary key (its range over every key, the least bigint included, is what makes the key the planner's
// match), in the order the rows were written, where an index of the company led to every entry's row in
// another order.
std::string LadosSaldoCtbMensalHist(fw::Dialeto d) {
    return fmt::format(
        "SELECT L.CODIGOEMPRESA, L.CODIGOESTAB, CASE WHEN S.LADO = 1 THEN L.CONTACTBDEB ELSE L.CONTACTBCRED "
        "END "
        "CONTACTB, {0} MES, L.TIPOLANCAMENTO, L.CODIGOHISTCTB, CASE WHEN S.LADO = 1 THEN L.VALORLCTOCTB ELSE "
        "0 "
        "END DEB, CASE WHEN S.LADO = 1 THEN 0 ELSE L.VALORLCTOCTB END CRED FROM LCTOCTB L CROSS JOIN (SELECT "
        "1 "
        "LADO UNION ALL SELECT 2) S WHERE L.CODIGOEMPRESA = :pEmpresa{1} AND L.CODIGOHISTCTB IS NOT NULL AND "
        "L.CODIGOESTAB IS NOT NULL AND L.DATALCTOCTB IS NOT NULL AND L.TIPOLANCAMENTO IS NOT NULL AND "
        "L.VALORLCTOCTB <> 0",
        MesSaldoCtbMensalHist("L.DATALCTOCTB", d),
        d == fw::Dialeto::SQLite ? " AND L.CHAVELCTOCTB >= -9223372036854775808" : "");
}

std::vector<std::string> ComandosRefazerSaldoCtbMensalHist(fw::Dialeto d) {
    std::vector<std::string> r;
    if (d == fw::Dialeto::PostgreSQL)
        r.emplace_back("LOCK TABLE SALDOCTBMENSALHIST IN SHARE ROW EXCLUSIVE MODE");
    r.emplace_back("DELETE FROM SALDOCTBMENSALHIST WHERE CODIGOEMPRESA = :pEmpresa");
    // Grouped in the table's key order (PostgreSQL's hashed grouping does not keep it without the ORDER BY),
    // so that the rows reach the key in that order.
    constexpr const char* kChave = "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, MES, TIPOLANCAMENTO, CODIGOHISTCTB";
    r.push_back(fmt::format(
        "INSERT INTO SALDOCTBMENSALHIST (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "CODIGOHISTCTB, VALORDEB, VALORCRED) SELECT {0}, cast(sum(DEB) as numeric(18,2)), cast(sum(CRED) as "
        "numeric(18,2)) FROM ({1}) X WHERE X.CONTACTB IS NOT NULL GROUP BY {0} HAVING sum(DEB) <> 0 OR "
        "sum(CRED) <> 0{2}",
        kChave, LadosSaldoCtbMensalHist(d),
        d == fw::Dialeto::PostgreSQL ? fmt::format(" ORDER BY {}", kChave) : ""));
    r.emplace_back("DELETE FROM SALDOCTBHISTDEFASADO WHERE CODIGOEMPRESA = :pEmpresa");
    return r;
}

} // namespace vorn
