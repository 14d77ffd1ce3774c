// The standard chart lookup: the description search (the matching accounts, case and accents aside, with
// the titles above them level by level, within the chart the other conditions name), the composed
// description column and the toolbar's complete description. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fw::teste {
namespace {

using TextosDCPlanoPadrao = std::vector<std::string>;

// Keeps each memo's title with its text.
class DialogosMemoDCPlanoPadrao : public DialogosRoteirizados {
public:
    void MostrarMemo(const std::string& titulo, const std::string& texto) override {
        memos.emplace_back(titulo, texto);
    }
    std::vector<std::pair<std::string, std::string>> memos;
};

// The members at the bottom are built in the order they are declared: the database first, then the
// session on a connection to it, then the scope around that session. SetUp runs after all of them,
// so it can already use the session and the connection.
class DCPlanoPadraoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session takes ownership of the dialogs in the last of these three lines, so the raw
        // pointer has to be read before the move. It does not own the object and is good only
        // while the session keeps these dialogs.
        auto d = std::make_unique<DialogosMemoDCPlanoPadrao>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Chart 1 holds both 1.1 and 1.10, so a title search that compared bare text prefixes
        // would put 1.1 above 1.10.01. Chart 2 reuses accounts 1 and 2 and has its own "Caixa",
        // which would show up if the chart condition were lost. Type 1 is a title, type 2 an
        // analytic account.
        const struct {
            int padrao;
            std::int64_t conta;
            int tipo;
            const char* classif;
            const char* descr;
        } contas[] = {{1, 1, 1, "1", "Ativo"},
                      {1, 2, 1, "1.1", "Disponível"},
                      {1, 3, 2, "1.1.01", "CAIXA Geral"},
                      {1, 4, 2, "1.1.02", "Bancos"},
                      {1, 5, 1, "1.10", "Outros"},
                      {1, 6, 2, "1.10.01", "Cáixa de terceiros"},
                      {1, 7, 1, "2", "Passivo"},
                      {1, 8, 2, "2.1", "Fornecedores"},
                      {2, 1, 1, "1", "Ativo"},
                      {2, 2, 2, "1.1", "Caixa"}};
        for (const auto& c : contas)
            ExecutarSQLDireto(
                con,
                "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (:pP, :pC, :pT, :pCl, :pD)",
                {Variant(c.padrao), Variant(c.conta), Variant(c.tipo), Variant(c.classif), Variant(c.descr)});
    }

    // The classifications of chart 1 the lookup lists for the description search.
    TextosDCPlanoPadrao Buscar(const std::string& termo) {
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDCPlanoPadrao");
        FiltroTela filtro;
        // Both conditions go into the same filter, which gathers the condition text and its values
        // for LerPagina. The description condition alone would also find the "Caixa" of chart 2.
        AdicionarCondicao(sessao, tela, filtro, CampoDeclarado(tela, "CODIGOPADRAO"), OperadorFiltro::Igual,
                          Variant(1));
        AdicionarCondicao(sessao, tela, filtro, CampoDeclarado(tela, "DESCRCONTA"), OperadorFiltro::Contem,
                          Variant(termo));
        // The callers compare whole vectors, so the order by classification is part of the
        // expected result, with 1.1.01 coming before 1.10.
        tela.LerPagina(filtro.texto, filtro.valores, {{.campo = "CLASSIFCONTA"}}, 0, 50);
        TextosDCPlanoPadrao r;
        tela.CDS().ForEach(
            [&](TnClientDataSet& ds) { r.push_back(ds.FieldByName("CLASSIFCONTA").AsString()); });
        return r;
    }

    // The lookup opened on chart `padrao`, ordered by account.
    TnDMClientDataSet& Abrir(int padrao) {
        // The reference is returned to the caller, so the module must outlive this function; the
        // caller does not own it. A chart without accounts, such as 3, gives an open lookup with
        // no rows.
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDCPlanoPadrao");
        FiltroTela filtro;
        AdicionarCondicao(sessao, tela, filtro, CampoDeclarado(tela, "CODIGOPADRAO"), OperadorFiltro::Igual,
                          Variant(padrao));
        tela.LerPagina(filtro.texto, filtro.valores, {{.campo = "CONTACTB"}}, 0, 50);
        return tela;
    }

    DialogosMemoDCPlanoPadrao* dialogos = nullptr;
    BancoTeste banco{fw::teste::comEsquema};
    Sessao sessao{banco.Conectar()};
    EscopoSessao escopo{sessao};
    Conexao& con = sessao.GetConexao();
};

TEST_F(DCPlanoPadraoTest, BuscaPelaDescricaoComOsTitulosAcima) {
    struct Caso {
        const char* termo;
        TextosDCPlanoPadrao esperado;
    };
    // For "forn" the match is 2.1 Fornecedores, and its title 2 is added. For "disponivel" the
    // match is the title 1.1: 1 is added from above, but 1.1.01 and 1.1.02 below it are not. The
    // last two terms list nothing, since the quote belongs to the text searched for and no
    // description contains either term.
    const Caso casos[] = {
        // Accent- and case-free; 1.10 is above 1.10.01, not 1.1.01; chart 2's "Caixa" stays out.
        {"caixa", {"1", "1.1", "1.1.01", "1.10", "1.10.01"}},
        {"CÁIXA", {"1", "1.1", "1.1.01", "1.10", "1.10.01"}},
        // A title that matches lists itself and its own titles.
        {"disponivel", {"1", "1.1"}},
        {"forn", {"2", "2.1"}},
        {"caixa' OR '1'='1", {}},
        {"100%", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.termo);
        EXPECT_EQ(Buscar(c.termo), c.esperado);
    }
}

TEST_F(DCPlanoPadraoTest, DescricaoComposta) {
    auto& ds = Abrir(1).CDS();
    // The stored text joins classification and description with five characters: five spaces for a
    // title, or two spaces, a dot and two spaces for an analytic account. The display puts a space
    // in place of that dot, so both kinds keep the same width.
    struct Caso {
        std::int64_t conta;
        const char* armazenado;
        const char* exibido;
    };
    // Synthetic rows are shown as stored; an analytic row hides its marker.
    const Caso casos[] = {{1, "1     Ativo", "1     Ativo"},
                          {3, "1.1.01  .  CAIXA Geral", "1.1.01     CAIXA Geral"},
                          {6, "1.10.01  .  Cáixa de terceiros", "1.10.01     Cáixa de terceiros"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        // The field reads below take the current row, so a failed Locate ends the test instead of
        // comparing another account's text.
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(c.conta)}));
        EXPECT_EQ(ds.FieldByName("DESCRCONTA").AsString(), c.armazenado);
        EXPECT_EQ(ds.FieldByName("DESCRCONTA").DisplayText(), c.exibido);
    }
    EXPECT_EQ(ds.FieldByName("DESCRCONTA").DisplayLabel(), "Classificação / Descrição");
    EXPECT_EQ(ds.FieldByName("TIPOCONTA").DisplayLabel(), "S/A");
    // The classification is already at the front of the composed description, so its own column
    // stays hidden.
    EXPECT_FALSE(ds.FieldByName("CLASSIFCONTA").Visible());
}

TEST_F(DCPlanoPadraoTest, DescricaoCompletaDaConta) {
    // Both writes come before the lookup is opened, so that the rows it reads already carry them.
    ExecutarSQLDireto(con,
                      "INSERT INTO PLANOPADRAODESCR (CODIGOPADRAO, CONTACTB, DESCRCOMPLCONTA) VALUES (1, 3, "
                      ":pD)",
                      {Variant("Dinheiro em espécie\r\nna sede")});
    // No chart is named here, but account 3 exists in chart 1 alone, so a single row changes.
    ExecutarSQLDireto(con, "UPDATE PLANOPADRAO SET APELIDOCONTA = 'CAIXAGERAL' WHERE CONTACTB = 3");
    auto& tela = Abrir(1);
    auto& ds = tela.CDS();
    auto& acao = tela.Acoes().Action("actListarDescricaoDetalhada");
    EXPECT_EQ(acao.Caption(), "Descrição Completa da Conta");
    // The action works on the current row, so Locate decides which account's memo is shown.
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(3)}));
    acao.Execute();
    ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(2)}));
    acao.Execute();
    using Memo = std::pair<std::string, std::string>;
    // The title is made of the account, A or S for its type, the stored description with its
    // marker, and the alias. Account 2 has no alias, so its title ends in " - ".
    EXPECT_EQ(dialogos->memos,
              (std::vector<Memo>{{"Descrição Completa da Conta:  3 - A - 1.1.01  .  CAIXA Geral - CAIXAGERAL",
                                  "Dinheiro em espécie\r\nna sede"},
                                 // No complete description: a line break.
                                 {"Descrição Completa da Conta:  2 - S - 1.1     Disponível - ", "\r\n"}}));
    // An empty lookup shows nothing.
    dialogos->memos.clear();
    Abrir(3).Acoes().Action("actListarDescricaoDetalhada").Execute();
    EXPECT_TRUE(dialogos->memos.empty());
}

TEST_F(DCPlanoPadraoTest, AtualizarPlanoSoNaNuvem) {
    for (const bool cloud : {false, true}) {
        SCOPED_TRACE(cloud);
        // The flag is set before the module is created, because the action's presence is checked
        // on the new module.
        sessao.SetCloud(cloud);
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDCPlanoPadrao", nullptr, cloud ? "nuvem" : "local");
        auto* acao = tela.Acoes().FindAction("actAtualizarPlano");
        ASSERT_EQ(acao != nullptr, cloud);
        // Without the cloud flag a null action is the expected result, and there is nothing more
        // to check in that pass.
        if (!acao) continue;
        EXPECT_EQ(acao->Caption(), "Atualizar Plano");
        EXPECT_EQ(acao->Hint(), "Atualizar os planos das empresas");
        acao->Execute();
    }
}

} // namespace
} // namespace fw::teste
