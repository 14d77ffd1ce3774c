// Opening register screens from a row, over the demonstration screens of TelasTesteGrupo; SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/dm/TnActAbrirCadastro.h"

#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActAbrirCadastroFiltro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/tests/TelasTesteGrupo.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fw {
namespace {

using Textos = std::vector<std::string>;

// Sorted because the items query has no ORDER BY, so the database may return its rows in any
// order; expected lists must be written in sorted order too.
Textos Ordenado(TnClientDataSet& ds, std::string_view campo) {
    Textos valores;
    ds.ForEach([&](TnClientDataSet& d) { valores.push_back(d.FieldByName(campo).AsString()); });
    std::sort(valores.begin(), valores.end());
    return valores;
}

// Each test gets its own seeded tables, a session with company 1 selected and an empty master
// dataset, whose current row feeds the actions under test.
class TnActAbrirCadastroTest : public ::testing::Test {
protected:
    void SetUp() override {
        GarantirEsquema(con, teste::TabelasTesteGrupo());
        // Groups go in before items because of the foreign key. Group number 1 exists in both
        // companies, so a filter that lost the company would show up. The third description holds
        // quotes that would alter a query built by joining text.
        for (const auto& [empresa, grupo, descricao] : std::vector<std::tuple<int, int, const char*>>{
                 {1, 1, "Papelaria"}, {1, 2, "Limpeza"}, {1, 3, "x' OR 'a'='a"}, {2, 1, "Outra empresa"}})
            con.ExecuteDirect("INSERT INTO TESTEGRUPO (CODIGOEMPRESA, CODIGOGRUPO, DESCRICAO) "
                              "VALUES (:pE, :pG, :pD)",
                              {empresa, grupo, descricao});
        // Group 3 gets no item, so filtering by it must give an empty list.
        for (const auto& [chave, empresa, grupo, descricao] :
             std::vector<std::tuple<int, int, int, const char*>>{
                 {1, 1, 1, "Caneta"}, {2, 1, 1, "Lápis"}, {3, 1, 2, "Sabão"}, {4, 2, 1, "Outro"}})
            con.ExecuteDirect("INSERT INTO TESTEITEM (CHAVEITEM, CODIGOEMPRESA, CODIGOGRUPO, DESCRICAO) "
                              "VALUES (:pC, :pE, :pG, :pD)",
                              {chave, empresa, grupo, descricao});
        // Keys 1 to 4 are written by hand; the sequence is moved on to 100 so that keys drawn when
        // a screen saves don't collide with them.
        con.AtualizarSequence("SEQ_TESTEITEM", 100);
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        // The groups' own items detail is not used here: a plain master keeps the test to the action.
        mestre.AddField("EMP", TipoCampo::Integer);
        // The master's field names differ from the target's: links pair by position, EMP with
        // CODIGOEMPRESA and GRUPO with CODIGOGRUPO.
        mestre.AddField("GRUPO", TipoCampo::Integer);
        mestre.AddField("DESCR", TipoCampo::String, 60);
        mestre.CreateDataSet();
    }

    // Leaves the master on the row just posted, which is the row an action then reads. An omitted
    // description is stored as null.
    void Linha(Variant emp, Variant grupo, Variant descr = {}) {
        mestre.Append();
        mestre.FieldByName("EMP").SetValue(emp);
        mestre.FieldByName("GRUPO").SetValue(grupo);
        mestre.FieldByName("DESCR").SetValue(descr);
        mestre.Post();
    }

    // Declaration order matters: the session needs the database, and the scope and con need the
    // session. Destruction runs in reverse, so the database goes after the session that is
    // connected to it.
    teste::BancoTeste banco;
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
    TnClientDataSet mestre{"cdsMestre"};
};

TEST_F(TnActAbrirCadastroTest, AbrePreenchidoComALinhaAtual) {
    Linha(1, 2);
    TnActAbrirCadastro acao("nActNovoItem", "Novo item", mestre, "TVornDMTesteItem", "EMP;GRUPO",
                            "CODIGOEMPRESA;CODIGOGRUPO");
    // Execute leaves the screen in Insert with the linked fields filled from the master's row,
    // here company 1 and group 2.
    ASSERT_TRUE(acao.Execute());

    // Asking for the same class under the action's name yields the screen the action prepared, not
    // a second one.
    auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMTesteItem", nullptr, "nActNovoItem");
    auto& itens = tela.CDS();
    EXPECT_EQ(itens.State(), EstadoDataSet::Insert);
    EXPECT_EQ(itens.FieldByName("CODIGOEMPRESA").AsInteger(), 1);
    EXPECT_EQ(itens.FieldByName("CODIGOGRUPO").AsInteger(), 2);
    itens.FieldByName("DESCRICAO").SetValue("Detergente");

    // The kept screen is not prepared again over changes not saved.
    try {
        // The insert with "Detergente" is still pending, so preparing the screen again must throw
        // instead of dropping what was typed.
        acao.Execute();
        FAIL() << "preparou de novo sobre alterações não salvas";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("alterações não salvas"), std::string::npos) << e.what();
    }
    // No Post comes before this: Salvar itself has to take in the row still being inserted, as the
    // query below confirms.
    tela.Salvar();
    auto rs = con.ExecuteQuery("SELECT CODIGOGRUPO FROM TESTEITEM WHERE DESCRICAO = 'Detergente'");
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt(), 2);

    // Once saved, the action accepts the same screen object again and starts a fresh row in it
    // from the same master row.
    EXPECT_EQ(&acao.AbrirCadastro(), &tela);
    EXPECT_EQ(itens.State(), EstadoDataSet::Insert);
    EXPECT_EQ(itens.FieldByName("CODIGOGRUPO").AsInteger(), 2);
    itens.Cancel();
    DestruirDM("TVornDMTesteItem", "nActNovoItem");
}

TEST_F(TnActAbrirCadastroTest, FiltradoMostraSoAsLinhasLigadas) {
    Linha(1, 1, "Caneta");
    Linha(1, 2, "Sabão");
    Linha(1, 3, "x' OR 'a'='a");
    Linha(1, Variant(), "Caneta");
    TnActAbrirCadastroFiltro porGrupo("nActItensGrupo", "Itens", mestre, "TVornDMTesteItem", "EMP;GRUPO",
                                      "CODIGOEMPRESA;CODIGOGRUPO");
    // Text values go to the query as parameters: a quote in them changes nothing.
    TnActAbrirCadastroFiltro porDescricao("nActItensDescr", "Itens", mestre, "TVornDMTesteItem", "DESCR",
                                          "DESCRICAO");
    // linha is the master row counted from 1, in the order of the Linha calls above.
    struct Caso {
        TnActAbrirCadastroFiltro* acao;
        int linha;
        Textos esperado;
    };
    // Row 3 by description is the quoted text: taken as a plain value it equals no item, so the
    // list is empty. Row 4 has a null group, and CODIGOGRUPO is not null in every item.
    for (const auto& c : std::vector<Caso>{
             {&porGrupo, 1, {"Caneta", "Lápis"}}, // the other company's group 1 stays out by the selection
             {&porGrupo, 2, {"Sabão"}},
             {&porGrupo, 3, {}},
             {&porGrupo, 4, {}}, // a null link matches only null
             {&porDescricao, 1, {"Caneta"}},
             {&porDescricao, 3, {}},
         }) {
        SCOPED_TRACE(c.acao->Nome() + " linha " + std::to_string(c.linha));
        mestre.First();
        // MoveBy is relative to the first row, so linha 1 moves by 0 and linha 4 by 3.
        mestre.MoveBy(c.linha - 1);
        auto& tela = c.acao->AbrirCadastro();
        EXPECT_EQ(tela.CDS().State(), EstadoDataSet::Browse);
        EXPECT_EQ(Ordenado(tela.CDS(), "DESCRICAO"), c.esperado);
    }
    // Each action keeps its own screen.
    EXPECT_NE(&CriarDMComo<TnDMClientDataSet>("TVornDMTesteItem", nullptr, "nActItensGrupo"),
              &CriarDMComo<TnDMClientDataSet>("TVornDMTesteItem", nullptr, "nActItensDescr"));
}

TEST_F(TnActAbrirCadastroTest, SemLinhaOuComLigacaoErradaNaoAbre) {
    TnActAbrirCadastroFiltro acao("nActItens", "Itens", mestre, "TVornDMTesteItem", "EMP;GRUPO",
                                  "CODIGOEMPRESA;CODIGOGRUPO");
    // With no master row, Execute declines by returning false, while calling AbrirCadastro
    // directly throws.
    EXPECT_FALSE(acao.Enabled());
    EXPECT_FALSE(acao.Execute());
    EXPECT_THROW(acao.AbrirCadastro(), ENError);

    Linha(1, 1);
    // The current GRUPO is 1 and the comparison is strict: 1 over 1 fails and blocks Execute, 1
    // over 0 lets it open.
    acao.SetCondicaoVisivel("condMAIOR(GRUPO;1)");
    EXPECT_FALSE(acao.Execute());
    acao.SetCondicaoVisivel("condMAIOR(GRUPO;0)");
    EXPECT_TRUE(acao.Execute());

    // Two link fields against one target field, and an empty link list, are refused by the
    // constructor.
    EXPECT_THROW(TnActAbrirCadastro("nActX", "X", mestre, "TVornDMTesteItem", "EMP;GRUPO", "CODIGOEMPRESA"),
                 ENError);
    EXPECT_THROW(TnActAbrirCadastro("nActX", "X", mestre, "TVornDMTesteItem", ""), ENError);
    // A target field or a screen class that doesn't exist passes construction and is found only
    // when the action executes.
    TnActAbrirCadastro semCampo("nActY", "Y", mestre, "TVornDMTesteItem", "EMP", "NAOEXISTE");
    EXPECT_THROW(semCampo.Execute(), ENError);
    TnActAbrirCadastro semClasse("nActZ", "Z", mestre, "TVornDMNaoExiste", "EMP");
    EXPECT_THROW(semClasse.Execute(), EClasseNaoRegistrada);
}

} // namespace
} // namespace fw
