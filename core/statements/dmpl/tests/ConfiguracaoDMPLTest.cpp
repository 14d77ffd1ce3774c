// The DMPL configuration registers: the shared types and columns written by the schema upgrade, a
// company's columns unique by ORDEM and moved by swapping it, a type or column in use kept.

#include "core/statements/plans/VornDMCFGDMPL_U.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Company 1 has the columns Capital Social (ORDEM 1), Reserva Legal (2) and Lucro Acumulado (3); company 2
// one column of ORDEM 1.
class ConfiguracaoDMPLTest : public ::testing::Test {
protected:
    // The dialogs object is owned by the session after the move, so its raw pointer is taken
    // first; a test uses it later to script an answer.
    void SetUp() override {
        Sql("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) VALUES "
            "(1, 1, 10, 1, 1), (1, 4, 18, 1, 2), (1, 6, 22, 8, 3), (2, 1, 10, 1, 1)");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // Reads the first cell of the first row without checking that there is one, so it suits COUNT
    // queries, which return a row even over an empty table.
    int Contar(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt(); }
    // The items of a company in ORDEM order, "10,18,22".
    std::string Ordem(int empresa) {
        std::string r;
        const auto rs = fw::ExecutarSQL(
            con, fmt::format("SELECT CODIGOITEMCONTA FROM CFGDMPL WHERE CODIGOEMPRESA = {} ORDER BY ORDEM",
                             empresa));
        for (const auto& l : rs->Linhas())
            r += (r.empty() ? "" : ",") + l[0].AsString();
        return r;
    }

    // The order test calls this again for each case, because between cases it rewrites the table
    // by direct SQL, beneath the dataset opened before.
    TVornDMCFGDMPL& Tela() {
        auto& dm = fw::CriarDMComo<TVornDMCFGDMPL>("TVornDMCFGDMPL");
        dm.Abrir();
        return dm;
    }

    // Members are built in this order and destroyed in reverse: the session takes its connection
    // from the database, and the scope and con refer to the session, so none of them can move
    // above what it uses.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(ConfiguracaoDMPLTest, UpgradeGravaTiposEColunasPadraoSemDesfazerEdicoes) {
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TIPOCONTADMPL"), 8);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TIPOCONTADMPLITEM"), 33);
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT DESCRICAO FROM TIPOCONTADMPLITEM WHERE CODIGOITEMCONTA = 36")
                  ->Valor(0, 0)
                  .AsString(),
              "Reservas de Lucros Prêmios na Emissão de Debêntures")
        << "a descrição mais longa da lista cabe inteira";
    // One edited row and one deleted row separate the two duties of a repeated upgrade: a row that
    // exists keeps its text, while a missing default row is inserted again.
    Sql("UPDATE TIPOCONTADMPL SET DESCRICAO = 'Capital Próprio' WHERE CODIGOTIPOCONTA = 1");
    Sql("DELETE FROM TIPOCONTADMPLITEM WHERE CODIGOITEMCONTA = 44");
    fw::GarantirEsquema(con);
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT DESCRICAO FROM TIPOCONTADMPL WHERE CODIGOTIPOCONTA = 1")
                  ->Valor(0, 0)
                  .AsString(),
              "Capital Próprio")
        << "a edição do usuário fica";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TIPOCONTADMPLITEM WHERE CODIGOITEMCONTA = 44"), 1)
        << "a coluna padrão que faltava volta";
    // Still eight types, so the second run did not add the renamed one again beside the edited
    // row.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TIPOCONTADMPL"), 8);
}

TEST_F(ConfiguracaoDMPLTest, MoverColunaTrocaAOrdemComAVizinha) {
    struct Caso {
        int item;
        const char* direcao;
        bool moveu;
        const char* ordem;
    };
    // The first and the last column have no neighbour on the side asked for, so the call returns
    // false and writes nothing. The middle one swaps 2 with 1 (18,10,22) or 2 with 3 (10,22,18).
    for (const auto& c : {Caso{10, "acima", false, "10,18,22"}, Caso{22, "abaixo", false, "10,18,22"},
                          Caso{18, "acima", true, "18,10,22"}, Caso{18, "abaixo", true, "10,22,18"}}) {
        SCOPED_TRACE(fmt::format("{} {}", c.item, c.direcao));
        auto& dm = Tela();
        ASSERT_TRUE(dm.CDS().Locate("CODIGOITEMCONTA", {Variant(c.item)}));
        EXPECT_EQ(dm.MoverColuna(c.direcao), c.moveu);
        EXPECT_EQ(Ordem(1), c.ordem);
        EXPECT_EQ(dm.CDS().FieldByName("CODIGOITEMCONTA").AsInteger(), c.item) << "fica na coluna movida";
        EXPECT_EQ(Ordem(2), "10") << "outra empresa não muda";
        // Three distinct values for three columns: the swap left neither a shared ORDEM nor a
        // temporary one in place of another.
        EXPECT_EQ(Contar("SELECT COUNT(DISTINCT ORDEM) FROM CFGDMPL WHERE CODIGOEMPRESA = 1"), 3);
        // The restore takes two steps because ORDEM is unique within the company. After 18,10,22,
        // giving item 10 the value 1 could clash with item 18, which still holds it; shifting to
        // 11, 12 and 13 first frees 1 to 3.
        Sql("UPDATE CFGDMPL SET ORDEM = ORDEM + 10 WHERE CODIGOEMPRESA = 1");
        Sql("UPDATE CFGDMPL SET ORDEM = CASE CODIGOITEMCONTA WHEN 10 THEN 1 WHEN 18 THEN 2 ELSE 3 END "
            "WHERE CODIGOEMPRESA = 1");
    }
    // A direction other than the two known words raises an error instead of returning false, which
    // is kept for a column already at the edge.
    auto& dm = Tela();
    EXPECT_THROW(dm.MoverColuna("lado"), fw::ENError);
}

TEST_F(ConfiguracaoDMPLTest, OrdemRepetidaNaEmpresaERecusada) {
    auto& dm = Tela();
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOITEMCONTA", {Variant(22)}));
    ds.Edit();
    ds.FieldByName("ORDEM").SetValue(Variant(2));
    try {
        ds.Post();
        FAIL() << "ordem repetida aceita";
    } catch (const fw::EnField& e) {
        EXPECT_EQ(e.Campo(), "ORDEM");
        EXPECT_NE(std::string(e.what()).find("A ordem 2 já é de outra coluna do DMPL"), std::string::npos);
    }
    // The refused Post leaves the edit pending; it is dropped here so that the insert below does
    // not start on top of the clashing ORDEM.
    ds.Cancel();

    // A new column with a free ORDEM goes in; the same ORDEM in another company is no clash.
    ds.Insert();
    // The company is not filled in by the test, yet the row has to land in company 1, which the
    // order read after saving confirms.
    ds.FieldByName("CODIGOTIPOCONTA").SetValue(Variant(2));
    ds.FieldByName("CODIGOITEMCONTA").SetValue(Variant(13));
    ds.FieldByName("ORDEM").SetValue(Variant(4));
    ds.Post();
    // The order is read from the table with SQL, so the posted row has to be saved before the
    // check can see it.
    dm.Salvar();
    EXPECT_EQ(Ordem(1), "10,18,22,13");

    // Two sessions at once: the database keeps one.
    try {
        // Direct SQL goes round the screen's own check, so only the unique index can refuse this
        // row. Item 14 is new to the company and ORDEM 4 was just taken by item 13, which leaves
        // the order as the clash.
        Sql("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) VALUES "
            "(1, 2, 14, 1, 4)");
        FAIL() << "o banco aceitou a ordem repetida";
    } catch (const fw::EBancoDados& e) {
        EXPECT_EQ(e.Tipo(), fw::TipoErroBanco::IndiceUnico);
    }
}

TEST_F(ConfiguracaoDMPLTest, ColunaEmUsoNaoEExcluidaDosTipos) {
    auto& itens = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDMTipoContaDMPLItem");
    itens.Abrir();
    auto& ds = itens.CDS();
    // Item 18 of type 4 is the second column of company 1 in the fixture, which is what makes it a
    // column in use.
    ASSERT_TRUE(ds.Locate("CODIGOTIPOCONTA;CODIGOITEMCONTA", {Variant(4), Variant(18)}));
    dialogos->Responder("TVornDMTipoContaDMPLItem.ConfirmarExclusao", 0);
    // Both calls sit in one block, so the test accepts a refusal on deleting as well as on saving;
    // the count below then proves that the row is still in the table.
    EXPECT_THROW(
        {
            ds.Delete();
            itens.Salvar();
        },
        fw::ENError);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM TIPOCONTADMPLITEM WHERE CODIGOITEMCONTA = 18"), 1);
}

} // namespace
} // namespace vorn
