// The entry screen's grid over the HTTP API on a company with 100,000 entries: every page and filter is read
// in the database, the count covers the whole selection and the last page is reached directly. The entries
// are written by one bulk statement, not through the module. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/db/Dialeto.h"
#include "tests/support/ClienteWeb.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

constexpr std::int64_t kEntradasGrade = 100000;
constexpr const char* kTelaGrade = "/api/screens/TVornDMLctoCtb";

// Entry i: account 1 + i % 50 on the debit side, i % 365 days after the first of January, value i / 100.
void EscreverEntradasGrade(fw::Conexao& con) {
    const bool postgres = con.GetDialeto() == fw::Dialeto::PostgreSQL;
    const auto data = postgres ? "DATE '2025-01-01' + CAST(N.I % 365 AS INTEGER)"
                               : "DATE('2025-01-01', '+' || (N.I % 365) || ' days')";
    // The balance triggers would add nothing the grid reads; PostgreSQL runs them row by row.
    if (postgres) con.ExecuteDirect("ALTER TABLE LCTOCTB DISABLE TRIGGER USER");
    con.ExecuteDirect(fmt::format(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, "
        "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOUSUARIO, CODIGOHISTCTB, COMPLHIST, TRANSCTB) WITH RECURSIVE "
        "N(I) "
        "AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < {}) SELECT 2, N.I, 1, {}, 1 + N.I % 50, 900, "
        "N.I / 100.0, 'LN', 1, 1, 'Grade ' || CAST(N.I AS VARCHAR(10)), N.I FROM N",
        kEntradasGrade, data));
    if (postgres) con.ExecuteDirect("ALTER TABLE LCTOCTB ENABLE TRIGGER USER");
}

class LctoCtbGradeGrandeWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        EscreverEntradasGrade(*con);
        ASSERT_EQ(
            cliente_.Put("/api/selection", {{"empresa", 2}, {"inicio", "2025-01-01"}, {"fim", "2025-12-31"}})
                .status,
            200);
    }

    nlohmann::json Pagina(const std::string& consulta) {
        const auto r = cliente_.Get(std::string(kTelaGrade) + "/rows?" + consulta);
        EXPECT_EQ(r.status, 200) << consulta << ": " << r.corpo;
        return r.json;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(LctoCtbGradeGrandeWebTest, PaginaEFiltraNoBanco) {
    // The first page and the last one, each of 100 rows, with the whole count.
    auto p = Pagina("offset=0&limit=100");
    EXPECT_EQ(p["total"], kEntradasGrade);
    ASSERT_EQ(p["linhas"].size(), 100u);
    EXPECT_EQ(p["linhas"][0]["CHAVELCTOCTB"], 1);
    p = Pagina(fmt::format("offset={}&limit=100", kEntradasGrade - 100));
    ASSERT_EQ(p["linhas"].size(), 100u);
    EXPECT_EQ(p["linhas"][99]["CHAVELCTOCTB"], kEntradasGrade);

    // Ordered by value from the greatest: the greatest value comes first, on any page.
    p = Pagina("offset=0&limit=100&order=-VALORLCTOCTB");
    EXPECT_EQ(p["linhas"][0]["VALORLCTOCTB"], "1000.00");
    p = Pagina("offset=200&limit=100&order=-VALORLCTOCTB");
    EXPECT_EQ(p["linhas"][0]["CHAVELCTOCTB"], kEntradasGrade - 200);

    struct CasoFiltroGrade {
        const char* consulta;
        std::int64_t total;
    };
    for (const auto& c : {
             // One debit account of fifty.
             CasoFiltroGrade{"CONTACTBDEB=7", kEntradasGrade / 50},
             // The 10th of January: entries 9, 374, 739...
             CasoFiltroGrade{"DATALCTOCTB=2025-01-10", 274},
             CasoFiltroGrade{"DATALCTOCTB__ge=2025-12-31", 273},
             CasoFiltroGrade{"VALORLCTOCTB__ge=999.01", 100},
             // A text inside the complement: 9999, 19999 ... 89999 and 99990 to 99999.
             CasoFiltroGrade{"COMPLHIST__like=9999", 19},
             CasoFiltroGrade{"CONTACTBDEB=7&VALORLCTOCTB__le=1", 2},
         }) {
        SCOPED_TRACE(c.consulta);
        p = Pagina(fmt::format("offset=0&limit=100&{}", c.consulta));
        EXPECT_EQ(p["total"], c.total);
        EXPECT_EQ(p["linhas"].size(), static_cast<std::size_t>(std::min<std::int64_t>(c.total, 100)));
    }
    // A later page of a filter continues it.
    p = Pagina("offset=1900&limit=100&CONTACTBDEB=7");
    ASSERT_EQ(p["linhas"].size(), 100u);
    for (const auto& linha : p["linhas"])
        EXPECT_EQ(linha["CONTACTBDEB"], 7);
}

} // namespace
} // namespace vorn
