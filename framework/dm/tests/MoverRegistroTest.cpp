// Moving a row of an ordered register up and down among its siblings, on SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/dm/MoverRegistro.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Lines of a header (CODIGO) of a company, ordered by SEQ; TESTEMOVERUSO names some of them.
const DeclaracaoTela kDeclTesteMoverSeq{
    .tabela = "TESTEMOVERSEQ",
    .chave = "CODIGOEMPRESA;CODIGO;SEQ",
    .campos = {{.nome = "CODIGOEMPRESA", .coluna = ColunaDe(TipoColuna::Smallint), .caption = "Empresa"},
               {.nome = "CODIGO", .coluna = ColunaDe(TipoColuna::Integer), .caption = "Código"},
               {.nome = "SEQ", .coluna = ColunaDe(TipoColuna::Integer), .caption = "Sequência"},
               {.nome = "DESCR", .coluna = ColunaTexto(20), .caption = "Descrição"}},
};

// The foreign key covers the whole key of TESTEMOVERSEQ, SEQ included, so a row here ties a line
// to its present number. The last test uses that to have a move refused.
TabelaDef UsoTesteMoverSeq() {
    return {.nome = "TESTEMOVERUSO",
            .colunas = {{.nome = "ID", .tipo = TipoColuna::Integer, .notNull = true},
                        {.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint},
                        {.nome = "CODIGO", .tipo = TipoColuna::Integer},
                        {.nome = "SEQ", .tipo = TipoColuna::Integer}},
            .chavePrimaria = {"ID"},
            .chavesEstrangeiras = {{.nome = "FK_TESTEMOVERUSO_SEQ",
                                    .colunas = {"CODIGOEMPRESA", "CODIGO", "SEQ"},
                                    .tabelaRef = "TESTEMOVERSEQ",
                                    .colunasRef = {"CODIGOEMPRESA", "CODIGO", "SEQ"}}}};
}

// The members depend on one another in the order declared: the session needs the database, con
// refers to the session's connection, and tela uses the session.
class MoverRegistroTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The referenced table comes before the one whose foreign key points to it.
        GarantirEsquema(con, {TabelaDaTela(kDeclTesteMoverSeq), UsoTesteMoverSeq()});
        // Header 1 has A, B, C at 1, 2, 5; header 2 has X at 3, which no move of header 1 touches.
        con.ExecuteDirect(
            "INSERT INTO TESTEMOVERSEQ (CODIGOEMPRESA, CODIGO, SEQ, DESCR) VALUES (1, 1, 1, 'A'), "
            "(1, 1, 2, 'B'), (1, 1, 5, 'C'), (1, 2, 3, 'X')");
        tela.Abrir();
    }

    // The descriptions of header 1 in the order of SEQ, as saved.
    std::string Ordem() {
        std::string texto;
        const auto rs = ExecutarSQL(con, "SELECT DESCR FROM TESTEMOVERSEQ WHERE CODIGO = 1 ORDER BY SEQ");
        for (const auto& l : rs->Linhas())
            texto += l[0].AsString();
        return texto;
    }

    // Places the screen on the row first, since MoverRegistro acts on the current one. EXPECT is
    // used because ASSERT cannot return from a function with a result.
    bool Mover(const char* descr, const char* direcao) {
        EXPECT_TRUE(tela.CDS().Locate("DESCR", {Variant(descr)}));
        return MoverRegistro(direcao, tela);
    }

    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    TnDMClientDataSet tela{sessao, kDeclTesteMoverSeq};
};

// The two rows exchange their SEQ values and gaps stay: from A1 B2 C5, moving C up gives A1 C2 B5,
// and moving A down then gives C1 A2 B5. The direction is accepted in either case.
TEST_F(MoverRegistroTest, TrocaComOVizinhoDoMesmoCabecalho) {
    EXPECT_TRUE(Mover("C", "acima"));
    EXPECT_EQ(Ordem(), "ACB");
    EXPECT_EQ(tela.CDS().FieldByName("DESCR").AsString(), "C") << "a tela fica na linha movida";
    EXPECT_EQ(tela.CDS().FieldByName("SEQ").AsInteger(), 2);
    EXPECT_TRUE(Mover("A", "ABAIXO"));
    EXPECT_EQ(Ordem(), "CAB");
    // Having no neighbour on that side is an ordinary false; an unknown direction, as in the last
    // check, is an error.
    EXPECT_FALSE(Mover("C", "acima")) << "a primeira não sobe";
    EXPECT_FALSE(Mover("B", "abaixo")) << "a última não desce";
    EXPECT_EQ(Ordem(), "CAB");
    // X has SEQ 3, between header 1's 2 and 5, so a neighbour sought without regard to the header
    // would have picked it.
    EXPECT_EQ(ExecutarSQL(con, "SELECT SEQ FROM TESTEMOVERSEQ WHERE DESCR = 'X'")->Valor(0, 0).AsInt(), 3);
    EXPECT_THROW(Mover("A", "lado"), ENError);
}

TEST_F(MoverRegistroTest, RecusaSemGravarEEmUsoNaoMoveNada) {
    auto& ds = tela.CDS();
    ASSERT_TRUE(ds.Locate("DESCR", {Variant("B")}));
    ds.Edit();
    ds.FieldByName("DESCR").SetValue(Variant("B2"));
    // Caught by hand because the message is checked too, and EXPECT_THROW looks at the type alone.
    try {
        MoverRegistro("acima", tela);
        ADD_FAILURE() << "sem erro";
    } catch (const ENError& e) {
        EXPECT_EQ(std::string(e.what()), "É necessário gravar o registro antes");
    }
    // Drops the pending "B2"; the next move has to find the row as "B", with no edit open.
    ds.Cancel();
    // Refers to line B of header 1 by its SEQ, 2.
    con.ExecuteDirect("INSERT INTO TESTEMOVERUSO (ID, CODIGOEMPRESA, CODIGO, SEQ) VALUES (1, 1, 1, 2)");
    EXPECT_THROW(Mover("B", "acima"), ENError);
    // Neither row may keep a changed number after the refusal.
    EXPECT_EQ(Ordem(), "ABC");
}

} // namespace
} // namespace fw
