// A screen's rows paged in the database (LerPagina) and the pt-BR order of texts, on SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/db/OrdemTexto.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/tests/TelasTesteGrupo.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

using teste::TVornDMTesteGrupo;
using Textos = std::vector<std::string>;
using Ordem = std::vector<TnDMClientDataSet::OrdemPagina>;

// Checks that sorting, filtering, counting and paging happen in the query, with accents and case
// set aside as a Brazilian reader expects. The fixture fills TESTEGRUPO and selects company 1; the
// tests then create the module, ask LerPagina for a page and read what its dataset holds through
// this helper, which keeps the dataset's order. The return value of LerPagina is compared apart
// from the rows, since it counts the whole filtered set. The last test leaves the module out and
// sorts a plain table.
Textos Descricoes(TnClientDataSet& ds) {
    Textos valores;
    ds.ForEach([&](TnClientDataSet& d) { valores.push_back(d.FieldByName("DESCRICAO").AsString()); });
    return valores;
}

// Company 1's groups 1..8 in this order of codes; company 2 has one more, which no page may show.
const Textos kGruposPaginaTela{"Zebra", "água", "Banco", "abacate", "Ação", "ÉPOCA", "epicentro", "Agua"};

class PaginaTelaTest : public ::testing::Test {
protected:
    // The company must be selected before a test reads through the module: both companies' rows
    // are in the table, and the expected totals of 8 count only company 1's.
    void SetUp() override {
        GarantirEsquema(con, teste::TabelasTesteGrupo());
        // Codes are index + 1 and even indexes are active, so codes 1, 3, 5, 7 get ATIVO 1 and 2,
        // 4, 6, 8 get 0; the tie and filter cases rest on this split.
        for (std::size_t i = 0; i < kGruposPaginaTela.size(); ++i)
            con.ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (1, :pG, :pD, :pA)",
                              {static_cast<int>(i + 1), kGruposPaginaTela[i], i % 2 == 0 ? 1 : 0});
        con.ExecuteDirect("INSERT INTO TESTEGRUPO VALUES (2, 1, 'Aaaa outra empresa', 1)");
        sessao.SetDialogos(std::make_unique<DialogosRoteirizados>());
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }

    // Members are built in this order and destroyed in reverse: the session takes a connection
    // from banco, and con refers to the session's own connection, so neither may move above its
    // source.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
};

TEST_F(PaginaTelaTest, PaginaNoBancoNaOrdemEDirecaoPedidas) {
    auto& dm = CriarDMComo<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    // valores fills the parameters of filtro, and total is the count before offset and limit
    // apply: with ATIVO = 0 four rows match, and offset 1 skips "abacate" and leaves three.
    struct Caso {
        const char* nome;
        std::string filtro;
        std::vector<Variant> valores;
        Ordem ordem;
        std::int64_t offset, limite;
        Textos esperado;
        std::int64_t total;
    };
    const Caso casos[] = {
        {"the declared order (the code), second page", {}, {}, {}, 3, 3, {"abacate", "Ação", "ÉPOCA"}, 8},
        {"the last page is short", {}, {}, {}, 6, 3, {"epicentro", "Agua"}, 8},
        {"past the end", {}, {}, {}, 20, 3, {}, 8},
        // Case and accents aside: "Ação" after "abacate", "Água" with "agua", "Zebra" last.
        {"text ascending",
         {},
         {},
         {{"DESCRICAO", false}},
         0,
         8,
         {"abacate", "Ação", "*agua", "*agua", "Banco", "epicentro", "ÉPOCA", "Zebra"},
         8},
        {"text descending, first page",
         {},
         {},
         {{"DESCRICAO", true}},
         0,
         3,
         {"Zebra", "ÉPOCA", "epicentro"},
         8},
        {"text descending, next page", {}, {}, {{"DESCRICAO", true}}, 3, 2, {"Banco", "*agua"}, 8},
        // Ties on ATIVO go by the key, so that pages neither repeat nor skip rows.
        {"number descending then the key",
         {},
         {},
         {{"ATIVO", true}},
         0,
         5,
         {"Zebra", "Banco", "Ação", "epicentro", "água"},
         8},
        {"a filter counts only its rows",
         "G.ATIVO = :pAtivo",
         {0},
         {{"DESCRICAO", false}},
         1,
         10,
         {"*agua", "*agua", "ÉPOCA"},
         4},
    };
    // One module serves all the cases, so each call must replace the rows of the page before it,
    // also with none when the offset is 20.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto total = dm.LerPagina(c.filtro, c.valores, c.ordem, c.offset, c.limite);
        EXPECT_EQ(total, c.total);
        auto linhas = Descricoes(dm.CDS());
        // Stops here on a different size, because the loop below indexes esperado by the position
        // in linhas.
        ASSERT_EQ(linhas.size(), c.esperado.size()) << ::testing::PrintToString(linhas);
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            // "*agua": "agua" or "Água", in whichever order the database breaks their tie.
            if (c.esperado[i] == "*agua")
                EXPECT_TRUE(linhas[i] == "Agua" || linhas[i] == "água") << linhas[i];
            else
                EXPECT_EQ(linhas[i], c.esperado[i]);
        }
    }
}

TEST_F(PaginaTelaTest, SoOrdenaPorColunaDaConsulta) {
    auto& dm = CriarDMComo<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    // The second name begins with a real column, so matching only the start of a name would not be
    // enough to refuse it.
    for (const auto* campo : {"NAOEXISTE", "DESCRICAO; DROP TABLE TESTEGRUPO"}) {
        SCOPED_TRACE(campo);
        try {
            dm.LerPagina({}, {}, {{campo, false}}, 0, 10);
            // FAIL leaves the test at once, so the names after an accepted one are not tried.
            FAIL() << "ordered by " << campo;
        } catch (const EnField& e) {
            EXPECT_EQ(e.Campo(), campo);
        }
    }
    // A column of the declared query that is no table column orders too.
    EXPECT_EQ(dm.LerPagina({}, {}, {{"DESCRMAIUSCULA", true}}, 0, 1), 8);
    // The limit of 1 keeps only the last text in the order, while the count above still covers all
    // eight rows.
    EXPECT_EQ(Descricoes(dm.CDS()), Textos{"Zebra"});
}

TEST_F(PaginaTelaTest, IdentificacaoDoRegistroSemOsCamposDaSelecao) {
    auto& dm = CriarDMComo<TVornDMTesteGrupo>("TVornDMTesteGrupo");
    dm.Abrir();
    // Group 3 of company 1 becomes the current row, the one both identifications below describe.
    ASSERT_TRUE(dm.CDS().Locate("CODIGOGRUPO", {3}));
    // The company is the selection's; the group has no lookup description.
    EXPECT_EQ(dm.IdentificacaoRegistro(), "3");
    // With no selection field left to verify, the company counts as part of the record's
    // identification, and "3" becomes "1 - 3".
    dm.SetVerificaSelecaoManual("");
    EXPECT_EQ(dm.IdentificacaoRegistro(), "1 - 3");
}

// The collation by itself, on plain SQL.
TEST_F(PaginaTelaTest, TextoOrdenaComoLeitorBrasileiro) {
    con.ExecuteDirect("CREATE TABLE ORDEMTEXTOTESTE (TEXTO VARCHAR(20))");
    const Textos palavras{"Zebra", "Óleo",    "casa", "ovo",   "Çedilha",
                          "água",  "abacate", "Ação", "Banco", "Agua"};
    for (const auto& p : palavras)
        con.ExecuteDirect("INSERT INTO ORDEMTEXTOTESTE VALUES (:pT)", {p});
    // The collation is glued to the column name with no space between, so the text returned for
    // the dialect has to bring its own separator.
    auto rs = ExecutarSQL(con, fmt::format("SELECT TEXTO FROM ORDEMTEXTOTESTE ORDER BY TEXTO{}",
                                           ColacaoTextoBR(con.GetDialeto())));
    Textos lidos;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        lidos.push_back(rs->Valor(i, 0).AsString());
    // The fixed positions used below, up to begin() + 4, need all ten rows to be there.
    ASSERT_EQ(lidos.size(), palavras.size());
    const Textos antes{"abacate", "Ação"};
    // Ç sorts as C, so "casa" comes before "Çedilha" by its second letter; Ó sorts as O, so "Óleo"
    // comes before "ovo".
    const Textos depois{"Banco", "casa", "Çedilha", "Óleo", "ovo", "Zebra"};
    EXPECT_EQ(Textos(lidos.begin(), lidos.begin() + 2), antes);
    EXPECT_EQ(Textos(lidos.begin() + 4, lidos.end()), depois);
    // Positions 2 and 3 hold the tied pair, accepted in either order. The outer parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((Textos{lidos[2], lidos[3]} == Textos{"Agua", "água"} ||
               Textos{lidos[2], lidos[3]} == Textos{"água", "Agua"}),
              true)
        << lidos[2] << " " << lidos[3];
}

} // namespace
} // namespace fw
