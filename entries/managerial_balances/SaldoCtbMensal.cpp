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

std::string SomarAoConflitoSQLite(const std::string& tabela, const std::string& chave) {
    return fmt::format(
        " ON CONFLICT ({1}) DO UPDATE SET VALORDEB = round({0}.VALORDEB + excluded.VALORDEB, 2), "
        "VALORCRED = round({0}.VALORCRED + excluded.VALORCRED, 2)",
        tabela, chave);
}

std::vector<std::string> ComandosRefazerSaldoCtbMensal(fw::Dialeto d) {
    std::vector<std::string> r;
    if (d == fw::Dialeto::PostgreSQL) r.emplace_back("LOCK TABLE SALDOCTB IN SHARE ROW EXCLUSIVE MODE");
    r.emplace_back("DELETE FROM SALDOCTBMENSAL WHERE (CODIGOEMPRESA, DATASALDO) IN (SELECT CODIGOEMPRESA, "
                   "DATASALDO FROM SALDOCTBMESDEFASADO WHERE CODIGOEMPRESA = :pEmpresa)");
    constexpr const char* kInserir =
        "INSERT INTO SALDOCTBMENSAL (CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO, "
        "VALORDEB, VALORCRED) ";
    constexpr const char* kChave = "CODIGOEMPRESA, CODIGOESTAB, CONTACTB, DATASALDO, TIPOLANCAMENTO";
    if (d == fw::Dialeto::SQLite) {
        // Each daily row added to its month through the conflict clause, as the triggers add: sorting every
        // day of the months to group them first cost more than the upserts it saved. A month that comes to
        // zero leaves it to the table's zero trigger. The marks first (CROSS JOIN keeps the order written),
        // then each month's range of the daily key.
        r.push_back(fmt::format(
            "{0}SELECT S.CODIGOEMPRESA, S.CODIGOESTAB, S.CONTACTB, M.DATASALDO, S.TIPOLANCAMENTO, "
            "S.VALORDEB, "
            "S.VALORCRED FROM SALDOCTBMESDEFASADO M CROSS JOIN SALDOCTB S ON S.CODIGOEMPRESA = "
            "M.CODIGOEMPRESA "
            "AND S.DATASALDO >= M.DATASALDO AND S.DATASALDO < {1} WHERE M.CODIGOEMPRESA = :pEmpresa{2}",
            kInserir, MesSeguinte("M.DATASALDO", d), SomarAoConflitoSQLite("SALDOCTBMENSAL", kChave)));
    } else {
        // The daily rows of a marked month found by their month among the few marks (a join by the month's
        // range made the planner test every daily row against every mark), and the groups written in the
        // monthly key's order, which spares the key index the scattered inserts of a hashed grouping.
        const std::string mes = "cast(date_trunc('month', S.DATASALDO) as date)";
        r.push_back(fmt::format(
            "{0}SELECT S.CODIGOEMPRESA, S.CODIGOESTAB, S.CONTACTB, {1}, S.TIPOLANCAMENTO, sum(S.VALORDEB), "
            "sum(S.VALORCRED) FROM SALDOCTB S WHERE S.CODIGOEMPRESA = :pEmpresa AND {1} IN (SELECT "
            "M.DATASALDO "
            "FROM SALDOCTBMESDEFASADO M WHERE M.CODIGOEMPRESA = :pEmpresa) GROUP BY S.CODIGOEMPRESA, "
            "S.CODIGOESTAB, S.CONTACTB, {1}, S.TIPOLANCAMENTO HAVING sum(S.VALORDEB) <> 0 OR "
            "sum(S.VALORCRED) "
            "<> 0 ORDER BY S.CODIGOEMPRESA, S.CODIGOESTAB, S.CONTACTB, {1}, S.TIPOLANCAMENTO",
            kInserir, mes));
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
