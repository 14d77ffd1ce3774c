// The cost centres an account accepts, from the account x cost-centre relations, over the chart of
// PlanoContasTeste.h.

#include "framework/accounting/CentroCustoDaConta.h"

#include "framework/accounting/tests/PlanoContasTeste.h"
#include "framework/db/LiteraisSQL.h"

namespace fw {
namespace {

using teste::Contas;

// Adds cost centres and account relations to the chart the base fixture sets up.
class CentroCustoDaContaTest : public teste::PlanoContasTeste {
protected:
    void SetUp() override {
        // The base goes first because con and the chart come from it.
        PlanoContasTeste::SetUp();
        // Centre 103, classified "10", is there to catch a plain prefix match: it starts with "1"
        // but isn't below it. Company 2 has a centre but gets no relation, since the relation
        // insert below is fixed to company 1.
        for (const auto& [empresa, centro, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {1, 100, "1"},
                 {1, 101, "1.01"},
                 {1, 102, "1.02"},
                 {1, 103, "10"},
                 {1, 200, "2"},
                 {1, 201, "2.01"},
                 {2, 100, "1"},
             })
            ExecutarSQLDireto(
                *con,
                "insert into CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO) "
                "values (:pE, :pC, :pCl)",
                {empresa, centro, classif});
        // Group 1.1 goes with cost centre 1 (and so with 1.01 and 1.02); account 1.1.02 with 2.01 only.
        for (const auto& [conta, centro] : std::vector<std::pair<int, int>>{{2, 100}, {11, 201}})
            ExecutarSQLDireto(*con,
                              "insert into PLESPECCENCUSRELAC (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO) "
                              "values (1, :pC, :pCc)",
                              {conta, centro});
    }
};

// The search climbs from the account to its ancestors and stops at the first level with a
// relation. The related centre is then widened to the centres below it, so 100 becomes 100, 101
// and 102. An empty condition means no restriction.
TEST_F(CentroCustoDaContaTest, ProcurarContaRestringeAosCentrosDoNivelMaisProximo) {
    struct Caso {
        int empresa;
        std::int64_t conta;
        const char* condicao;
        Contas centros;
    };
    // Every centre of company 1, in the order the query returns them.
    const Contas todos{100, 101, 102, 103, 200, 201};
    for (const auto& c : std::vector<Caso>{
             {1, 10, "(CODIGOCENTROCUSTO in (100,101,102))", {100, 101, 102}},
             {1, 120, "(CODIGOCENTROCUSTO in (100,101,102))", {100, 101, 102}},
             {1, 2, "(CODIGOCENTROCUSTO in (100,101,102))", {100, 101, 102}},
             // Its own relation comes before the group's.
             {1, 11, "(CODIGOCENTROCUSTO = 201)", {201}},
             // "1.10" is not below "1.1"; no level of 1.2 nor 9 is related.
             {1, 40, "", todos},
             {1, 30, "", todos},
             {1, 60, "", todos},
             {1, 999, "", todos},
             {2, 10, "", {100}},
         }) {
        SCOPED_TRACE(std::to_string(c.empresa) + " " + std::to_string(c.conta));
        const auto condicao = ProcurarConta(*con, c.empresa, c.conta);
        // The text is compared exactly: a single centre uses "=", several use "in" in ascending
        // order.
        EXPECT_EQ(condicao, c.condicao);
        // Running the condition as well proves that it is valid SQL and selects the intended
        // centres. An empty one must not add a dangling "and".
        EXPECT_EQ(Consultar("select CODIGOCENTROCUSTO from CENTROCUSTO where CODIGOEMPRESA = :pE" +
                                (condicao.empty() ? std::string() : " and " + condicao) +
                                " order by CODIGOCENTROCUSTO",
                            {c.empresa}),
                  c.centros);
    }
    // The optional last argument replaces the column name, so the condition can be used in a query
    // with table aliases.
    EXPECT_EQ(ProcurarConta(*con, 1, 11, "T_T.CODIGOCENTROCUSTO"), "(T_T.CODIGOCENTROCUSTO = 201)");
    // The column becomes part of the SQL text, so an expression in its place is refused.
    EXPECT_THROW(ProcurarConta(*con, 1, 11, "CODIGOCENTROCUSTO or 1=1"), EValorSQLInvalido);
}

} // namespace
} // namespace fw
