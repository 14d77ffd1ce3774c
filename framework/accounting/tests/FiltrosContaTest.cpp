// Account selections and the conditions built from them, over the small chart of PlanoContasTeste.h.

#include "framework/accounting/FiltrosConta.h"

#include "framework/accounting/tests/PlanoContasTeste.h"
#include "framework/db/LiteraisSQL.h"

#include <numeric>

namespace fw {
namespace {

using teste::Contas;

// Adds journal entries to the inherited chart, with two queries that run a condition, so the tests
// can check what a condition selects as well as its text.
class FiltrosContaTest : public teste::PlanoContasTeste {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so it has to be called here for the inherited
        // setup to happen.
        PlanoContasTeste::SetUp();
        // The entries table lives with the journal-entry module, which the framework does not link.
        GarantirEsquema(
            *con,
            {TabelaDef{.nome = "LCTOCTB",
                       .colunas = {{.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                                   {.nome = "CHAVELCTOCTB", .tipo = TipoColuna::Bigint, .notNull = true},
                                   {.nome = "CONTACTBDEB", .tipo = TipoColuna::Bigint},
                                   {.nome = "CONTACTBCRED", .tipo = TipoColuna::Bigint}},
                       .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}});
        // Entries of company 1: key, debit, credit. Entry 9 is another company's.
        for (const auto& [chave, deb, cred] :
             std::vector<std::tuple<int, int, int>>{{1, 10, 50}, {2, 60, 11}, {3, 30, 40}, {4, 121, 120}})
            ExecutarSQLDireto(*con,
                              "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED) "
                              "values (1, :pC, :pD, :pCr)",
                              {chave, deb, cred});
        // Uses accounts 10 and 11 like company 1's entries, so it shows up as soon as a statement
        // lacks the company condition.
        ExecutarSQLDireto(*con,
                          "insert into LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTBDEB, CONTACTBCRED) "
                          "values (2, 9, 10, 11)");
    }

    // Keys of company 1's entries under a condition on alias L.
    Contas Lancamentos(const std::string& condicao) {
        // The condition is appended as it comes and must start with its own " and ", unlike in
        // ContasOnde.
        return Consultar("select L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOEMPRESA = 1" + condicao +
                         " order by L.CHAVELCTOCTB");
    }

    // Company 1's accounts under a condition on alias P.
    Contas ContasOnde(const std::string& condicao) {
        // Here the " and " is supplied, and an empty condition means every account of the company.
        return Consultar("select P.CONTACTB from PLANOESPEC P where P.CODIGOEMPRESA = 1" +
                         (condicao.empty() ? std::string() : " and " + condicao) + " order by P.CONTACTB");
    }
};

// Turns a selection typed by the user into the analytic accounts it covers, in ascending order and
// without repeats.
TEST_F(FiltrosContaTest, PegarContasAnaliticasCobreCodigosFaixasEClassificacoes) {
    struct Caso {
        int empresa;
        const char* selecao;
        Contas esperadas;
    };
    // An item without a dot is an account code and one with a dot is a classification. Code 2 thus
    // covers 10, 11, 120 and 121, the same group that "1.1" names. Levels compare as numbers, so
    // "1.10" comes after "1.2" and stays out of "1.1.02..1.2", while 30, below the upper bound
    // "1.2", is in.
    for (const auto& c : std::vector<Caso>{
             {1, "10", {10}},
             {1, " 10 ; ; 60 ", {10, 60}},
             // A synthetic account covers the analytic ones below it, at any depth, and not "1.10".
             {1, "2", {10, 11, 120, 121}},
             {1, "12", {120, 121}},
             {1, "10..12", {10, 11, 120, 121}},
             {1, "5", {50}},
             {1, "1", {10, 11, 30, 40, 120, 121}},
             // Classifications: exact, compared level by level as numbers, and ranges.
             {1, "1.1.03", {120, 121}},
             {1, "1.1.3", {120, 121}},
             {1, "1.10", {40}},
             {1, "1.1.02..1.2", {11, 30, 120, 121}},
             {1, "2..9", {10, 11, 30, 40, 50, 60, 120, 121}},
             {1, "1.1.01;11;1.1.01", {10, 11}},
             // Nothing the chart has.
             {1, "999", {}},
             {1, "3.5", {}},
             {1, "", {}},
             {1, "  ;  ", {}},
             // Each company reads its own chart.
             {2, "11", {10}},
             {2, "1.1", {10}},
             {3, "1", {}},
         }) {
        SCOPED_TRACE(std::to_string(c.empresa) + " [" + c.selecao + "]");
        EXPECT_EQ(PegarContasAnaliticas(*con, c.empresa, c.selecao), c.esperadas);
        // Both functions must agree on each selection, unknown codes and blank text included;
        // those give an empty list, not an error.
        EXPECT_EQ(MontarListaContasParaFiltro(*con, c.empresa, c.selecao), c.esperadas);
    }
}

TEST_F(FiltrosContaTest, SelecaoForaDaGramaticaEhRecusadaNomeandoOItem) {
    struct Caso {
        const char* selecao;
        const char* trecho; // the error names it
    };
    // Covers stray characters, reversed ranges of codes and of classifications, ranges with a
    // missing or an extra bound, empty levels, and a number too large to hold. In "10;x1" the
    // message must name the bad item, not the valid 10.
    for (const auto& c : std::vector<Caso>{{"abc", "abc"},
                                           {"10;x1", "x1"},
                                           {"12..10", "12..10"},
                                           {"1.2..1.1", "1.2..1.1"},
                                           {"1.a", "1.a"},
                                           {"1.1.", "1.1."},
                                           {"1..2..3", "1..2..3"},
                                           {"10..", "10.."},
                                           {"1.-1", "1.-1"},
                                           {"1' or '1'='1", "1' or '1'='1"},
                                           {"99999999999999999999", "99999999999999999999"}}) {
        SCOPED_TRACE(c.selecao);
        try {
            PegarContasAnaliticas(*con, 1, c.selecao);
            // Reached when the selection was accepted; without it such a case would pass silently.
            ADD_FAILURE() << "aceitou";
        } catch (const EFiltroInvalido& e) {
            EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
        }
    }
}

TEST_F(FiltrosContaTest, FiltroContaCrediteDebiteCtbEscolheOLadoDoLancamento) {
    struct Caso {
        Contas contas;
        int lado;
        bool comAnd;
        const char* texto;
        Contas lancamentos;
    };
    // One account is compared with "=", several with "in". Entry 4 has 120 on its credit side, so
    // the debit filter on 120 finds nothing. An empty list gives "1=0" and not an empty condition,
    // which would let every entry through.
    for (const auto& c : std::vector<Caso>{
             {{10, 11},
              kDebiteCrediteAmbos,
              true,
              " and ((L.CONTACTBDEB in (10,11)) or (L.CONTACTBCRED in (10,11)))",
              {1, 2}},
             {{10, 11}, kDebiteCrediteDebito, true, " and (L.CONTACTBDEB in (10,11))", {1}},
             {{10, 11}, kDebiteCrediteCredito, true, " and (L.CONTACTBCRED in (10,11))", {2}},
             // Any other side is both.
             {{120}, 7, true, " and ((L.CONTACTBDEB = 120) or (L.CONTACTBCRED = 120))", {4}},
             {{120}, kDebiteCrediteDebito, false, "(L.CONTACTBDEB = 120)", {}},
             // A choice that covers no account selects no entry.
             {{}, kDebiteCrediteAmbos, true, " and 1=0", {}},
             {{}, kDebiteCrediteCredito, false, "1=0", {}},
         }) {
        SCOPED_TRACE(c.texto);
        const auto texto =
            FiltroContaCrediteDebiteCtb("L.CONTACTBDEB", "L.CONTACTBCRED", c.contas, c.lado, c.comAnd);
        EXPECT_EQ(texto, c.texto);
        // Without comAnd the text has no leading " and ", so the test adds one before running it.
        EXPECT_EQ(Lancamentos(c.comAnd ? texto : " and " + texto), c.lancamentos);
    }
    // Column names become part of the SQL text, so anything but a plain column name is refused.
    EXPECT_THROW(FiltroContaCrediteDebiteCtb("L.CONTACTBDEB; drop table X", "L.CONTACTBCRED", {10}, 0),
                 EValorSQLInvalido);
    // The names are checked even when the account list is empty and the result would not use them.
    EXPECT_THROW(FiltroContaCrediteDebiteCtb("L.CONTACTBDEB", "1=1 or L.X", {}, 0), EValorSQLInvalido);
}

TEST_F(FiltrosContaTest, AsContasDeUmaSelecaoFiltramOsLancamentos) {
    // Synthetic 12 stands for 120 and 121; on the debit side only entry 4 has them.
    const auto contas = PegarContasAnaliticas(*con, 1, "12;50");
    // The selection gives 50, 120 and 121. Entry 1 matches through its credit of 50; entry 4
    // matches on both sides, with debit 121 and credit 120.
    EXPECT_EQ(Lancamentos(FiltroContaCrediteDebiteCtb("L.CONTACTBDEB", "L.CONTACTBCRED", contas, 0)),
              (Contas{1, 4}));
    EXPECT_EQ(Lancamentos(FiltroContaCrediteDebiteCtb("L.CONTACTBDEB", "L.CONTACTBCRED", contas, 1)),
              (Contas{4}));
    EXPECT_EQ(Lancamentos(FiltroContaCrediteDebiteCtb("L.CONTACTBDEB", "L.CONTACTBCRED", contas, 2)),
              (Contas{1, 4}));
}

TEST_F(FiltrosContaTest, MontarListaSqlContasParaFiltroFatiaAsContasEmComandos) {
    const std::string sql = "select L.CHAVELCTOCTB from LCTOCTB L where L.CODIGOEMPRESA = :pCodigoEmpresa "
                            "order by L.CHAVELCTOCTB";
    // No account filter: the statement alone.
    EXPECT_EQ(MontarListaSqlContasParaFiltro({}, sql), std::vector<std::string>{sql});

    // 2500 codes with the chart's accounts 50 and 121 at the far ends: three statements of 1000, 1000, 500.
    Contas contas(2500);
    // Fills 1000 to 3499, codes that no entry uses, and then overwrites both ends with 50 and 121.
    // The list is therefore not in order, and 121 reaches the last slice only because slices
    // follow position, not value.
    std::iota(contas.begin(), contas.end(), 1000);
    contas.front() = 50;
    contas.back() = 121;
    const auto comandos = MontarListaSqlContasParaFiltro(contas, sql);
    // Stops the test here on a wrong count, since the loop below indexes porComando by statement
    // number.
    ASSERT_EQ(comandos.size(), 3u);
    // Account 50 (entry 1) falls in the first slice, 121 (entry 4) in the last.
    const std::vector<Contas> porComando{{1}, {}, {4}};
    for (std::size_t i = 0; i < comandos.size(); ++i) {
        SCOPED_TRACE(i);
        // The condition goes in before the ORDER BY and leaves the statement's own marker alone,
        // so the same company value can be bound to each slice.
        EXPECT_NE(comandos[i].find(":pCodigoEmpresa"), std::string::npos);
        EXPECT_TRUE(comandos[i].ends_with(" order by L.CHAVELCTOCTB"));
        EXPECT_EQ(Consultar(comandos[i], {1}), porComando[i]);
    }

    // The slice size is the caller's; a statement without WHERE gets one.
    const auto pequenos =
        MontarListaSqlContasParaFiltro({10, 11, 60}, "select L.CHAVELCTOCTB from LCTOCTB L order by 1",
                                       "L.CONTACTBDEB", "L.CONTACTBCRED", 2);
    // Three accounts in slices of two: 10 and 11 first, then 60 alone.
    ASSERT_EQ(pequenos.size(), 2u);
    EXPECT_EQ(pequenos[0], "select L.CHAVELCTOCTB from LCTOCTB L where ((L.CONTACTBDEB in (10,11)) or "
                           "(L.CONTACTBCRED in (10,11))) order by 1");
    // The statement has no company condition, so company 2's entry 9 is found too.
    EXPECT_EQ(Consultar(pequenos[0]), (Contas{1, 2, 9}));
    // Entry 2 debits 60 and credits 11, so both slices return it; whoever joins the results has to
    // expect repeated entries.
    EXPECT_EQ(Consultar(pequenos[1]), (Contas{2}));
}

TEST_F(FiltrosContaTest, MontarFiltroContaBalancoDeixaForaAsMarcadasEAsDeBaixo) {
    const auto condicao = MontarFiltroContaBalanco(*con, 1, "P.CONTACTB");
    // The exclusion runs downwards, not upwards: 50 is out while 5, the account above it, stays.
    EXPECT_EQ(condicao, "not (P.CONTACTB in (3,30,50))");
    EXPECT_EQ(ContasOnde(condicao), (Contas{1, 2, 4, 5, 6, 10, 11, 12, 40, 60, 120, 121}));
    // With no column given, the plain name CONTACTB is used, without an alias.
    EXPECT_EQ(MontarFiltroContaBalanco(*con, 1), "not (CONTACTB in (3,30,50))");
    // A chart without such marks keeps every account.
    EXPECT_EQ(MontarFiltroContaBalanco(*con, 2), "");
    EXPECT_THROW(MontarFiltroContaBalanco(*con, 1, "CONTACTB) or (1=1"), EValorSQLInvalido);
}

// Unlike PegarContasAnaliticas, this takes a group with its synthetic accounts: "1.1" brings in 2
// and 12 besides the analytic ones.
TEST_F(FiltrosContaTest, IncluiExcluiGruposClassifTomaCadaGrupoInteiro) {
    struct Caso {
        ModoGruposClassif modo;
        const char* classificacoes;
        const char* texto; // nullptr: not checked
        Contas contas;
    };
    const Contas todas{1, 2, 3, 4, 5, 6, 10, 11, 12, 30, 40, 50, 60, 120, 121};
    // Items are classifications even without a dot, so "2..9" means groups 2 to 9 and gives 5, 6,
    // 50 and 60, where the account selection reads codes 2 to 9. A group the chart lacks selects
    // nothing when included and removes nothing when excluded; a blank text means no filter at
    // all.
    for (const auto& c : std::vector<Caso>{
             {ModoGruposClassif::Incluir,
              "1.1",
              "(P.CONTACTB in (2,10,11,12,120,121))",
              {2, 10, 11, 12, 120, 121}},
             {ModoGruposClassif::Excluir,
              "1.1",
              "not (P.CONTACTB in (2,10,11,12,120,121))",
              {1, 3, 4, 5, 6, 30, 40, 50, 60}},
             {ModoGruposClassif::Incluir, "1.1.03;9", nullptr, {6, 12, 60, 120, 121}},
             {ModoGruposClassif::Incluir, "2..9", nullptr, {5, 6, 50, 60}},
             {ModoGruposClassif::Incluir, "1.1.2..1.2", nullptr, {3, 11, 12, 30, 120, 121}},
             {ModoGruposClassif::Incluir, "1", nullptr, {1, 2, 3, 4, 10, 11, 12, 30, 40, 120, 121}},
             {ModoGruposClassif::Incluir, "7", "1=0", {}},
             {ModoGruposClassif::Excluir, "7", "1=1", todas},
             {ModoGruposClassif::Incluir, " ", "", todas},
         }) {
        SCOPED_TRACE(c.classificacoes);
        const auto texto = IncluiExcluiGruposClassif(*con, 1, c.modo, c.classificacoes);
        // Tests the pointer, not the text, so the empty string of the last case is still compared.
        if (c.texto) {
            EXPECT_EQ(texto, c.texto);
        }
        EXPECT_EQ(ContasOnde(texto), c.contas);
    }
    // Bad classifications and bad column names raise different errors, the same two as in the
    // functions tested above.
    EXPECT_THROW(IncluiExcluiGruposClassif(*con, 1, ModoGruposClassif::Incluir, "1.x"), EFiltroInvalido);
    EXPECT_THROW(IncluiExcluiGruposClassif(*con, 1, ModoGruposClassif::Incluir, "1", "P.CONTACTB--"),
                 EValorSQLInvalido);
}

} // namespace
} // namespace fw
