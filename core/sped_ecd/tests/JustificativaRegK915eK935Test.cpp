// The K915/K935 justification grid over the company chart or a standard chart, saved through the registers
// of the company chart's library (loaded as the program loads them), on SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "core/sped_ecd/VornDPGerarJustificativaRegK915eK935_U.h"

#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Variant;

// Fixture that opens the justification grid on three known accounts and compares it with the saved
// rows. SetUp writes the accounts and one earlier text in each register's table; Abrir creates and
// runs the panel, Digitar edits a row of its grid, Gravar in the tests saves, and Gravados reads
// the tables directly. All of them share one session and its connection, and each Abrir needs a
// Fechar before the same instance name is used again.
class JustificativaRegK915eK935Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The prepared database may already hold rows, so the configuration and company 1's
        // accounts are cleared first; the tests compare the whole list, and a leftover account
        // would change it.
        Executar("DELETE FROM CFGEMPRESACTB");
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
                 "'2024-01-01', '2024-12-31')");
        Executar("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
        for (const auto& [conta, classif, descr] : std::vector<std::tuple<int, const char*, const char*>>{
                 {10, "1.01", "CAIXA"}, {11, "1.02", "BANCOS"}, {12, "1.03", "CLIENTES"}})
            Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                     "NATURSALDO) VALUES (1, :c, 2, :cl, :d, 1)",
                     {Variant(conta), Variant(classif), Variant(descr)});
        // The earlier texts sit on different accounts, 10 for K915 and 11 for K935, so a grid that
        // read the wrong register would show its text on the wrong row.
        Executar(
            "INSERT INTO CONTAJUSTIFICATIVAREGK915 (CODIGOEMPRESA, CONTACTB, JUSTIFICATIVA) VALUES (1, 10, "
            "'Texto gravado antes desta tela')");
        Executar(
            "INSERT INTO CONTAJUSTIFICATIVAREGK935 (CODIGOEMPRESA, CONTACTB, JUSTIFICATIVA) VALUES (1, 11, "
            "'Texto do K935 gravado antes')");
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        // The pointer is taken before the move, since the session owns the dialogs from then on.
        // It is only for scripting answers and must not outlive the session.
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }
    void Executar(std::string_view sql, const fw::Valores& v = {}) { fw::ExecutarSQLDireto(con, sql, v); }

    // An empty tipo leaves pTipoRegistro unset, so the panel's own default is what runs. The
    // reference returned is valid until Fechar.
    TVornDPGerarJustificativaRegK915eK935& Abrir(const std::string& tipo, const std::string& padrao = "") {
        auto& p = fw::CriarDMComo<TVornDPGerarJustificativaRegK915eK935>(
            "TVornDPGerarJustificativaRegK915eK935", nullptr, "Teste");
        p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pPlanoPadrao", padrao}});
        if (!tipo.empty()) p.AplicarTextos({{"pTipoRegistro", tipo}});
        p.Executar();
        return p;
    }
    void Fechar() { fw::DestruirDM("TVornDPGerarJustificativaRegK915eK935", "Teste"); }

    // Turns the grid into comparable lines such as "1 11 1.02 BANCOS []". A null text and an empty
    // one look the same here, and the walk leaves the grid at its end, so code that depends on the
    // current row has to locate it again.
    static std::vector<std::string> Linhas(TVornDPGerarJustificativaRegK915eK935& p) {
        auto& g = p.Grade();
        std::vector<std::string> r;
        for (g.First(); !g.Eof(); g.Next())
            r.push_back(fmt::format(
                "{} {} {} [{}]", g.FieldByName("CODEMPRESA").AsString(), g.FieldByName("CONTACTB").AsString(),
                g.FieldByName("DESCRICAO").AsString(),
                g.FieldByName("JUSTIFICATIVA").IsNull() ? "" : g.FieldByName("JUSTIFICATIVA").AsString()));
        return r;
    }
    static void Digitar(TVornDPGerarJustificativaRegK915eK935& p, int conta, const std::string& texto) {
        auto& g = p.Grade();
        ASSERT_TRUE(g.Locate("CONTACTB", {Variant(conta)}));
        g.Edit();
        // An empty text is set as null, which is how the tests clear a justification. The change
        // stays in the grid until Gravar.
        g.FieldByName("JUSTIFICATIVA").SetValue(texto.empty() ? Variant() : Variant(texto));
        g.Post();
    }
    // Reads the table itself, by account, and so shows what was really written, whatever the grid
    // holds.
    std::map<int, std::string> Gravados(const char* tabela) {
        std::map<int, std::string> r;
        const auto rs = fw::ExecutarSQLRO(con, std::string("SELECT CONTACTB, JUSTIFICATIVA FROM ") + tabela +
                                                   " WHERE CODIGOEMPRESA = 1");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r[static_cast<int>(rs->Valor(i, 0).AsInt64())] = rs->Valor(i, 1).AsString();
        return r;
    }

    // Declared first, so the libraries are loaded before the database and session are built and
    // are released after them, members being destroyed in reverse order.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    // A reference into the session, so it has to stay declared after it. SetUp can already use it
    // because all members exist by then.
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(JustificativaRegK915eK935Test, PlanoDaEmpresaTamanhoMinimoLimpezaEReplicacao) {
    auto& p = Abrir("K915");
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1 10 1.01 CAIXA [Texto gravado antes desta tela]",
                                                   "1 11 1.02 BANCOS []", "1 12 1.03 CLIENTES []"}));
    // 19 characters are refused and stop the whole save; 20 pass (blanks do not count).
    Digitar(p, 11, std::string(19, 'x'));
    // Exactly 20 characters with no blank among them, the smallest text accepted. It is valid, yet
    // must not be saved while account 11 is refused.
    Digitar(p, 12, "Texto-com-20-letras!");
    EXPECT_FALSE(p.Gravar());
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Conta Contábil 11: a justificativa não contem o mínimo"),
              std::string::npos);
    EXPECT_EQ(Gravados("CONTAJUSTIFICATIVAREGK915").size(), 1u) << "nothing written";
    // Only account 11 is typed again: the text of account 12 is still pending in the grid after
    // the refused save and goes out with the next one.
    Digitar(p, 11, std::string(20, 'y'));
    // A cleared text is deleted, whatever its length.
    Digitar(p, 10, "");
    EXPECT_TRUE(p.Gravar()) << p.ControleMensagem().ParaTexto();
    EXPECT_EQ(p.ControleMensagem().Quantidade(fw::TipoMensagem::Erro), 0u)
        << p.ControleMensagem().ParaTexto();
    // Account 10 is missing from the expected rows because clearing its text removes the row
    // instead of saving an empty one.
    EXPECT_EQ(Gravados("CONTAJUSTIFICATIVAREGK915"),
              (std::map<int, std::string>{{11, std::string(20, 'y')}, {12, "Texto-com-20-letras!"}}));
    EXPECT_EQ(Gravados("CONTAJUSTIFICATIVAREGK935").size(), 1u) << "the other register untouched";

    // Replicating from an unchanged row does nothing; from a changed one, every account of the list.
    auto& g = p.Grade();
    // Replication copies from the current row, so the grid has to stand on the wanted account.
    // Account 11 has a text, but it was saved above and has not changed since.
    ASSERT_TRUE(g.Locate("CONTACTB", {Variant(11)}));
    p.nActReplicarConfiguracoesExecute();
    // The first row is account 10, cleared earlier. Had the text of account 11 been replicated, it
    // would show here.
    EXPECT_EQ(Linhas(p)[0], "1 10 1.01 CAIXA []");
    Digitar(p, 12, "Texto replicado para todas");
    p.nActReplicarConfiguracoesExecute();
    for (const auto& l : Linhas(p))
        EXPECT_NE(l.find("[Texto replicado para todas]"), std::string::npos) << l;
    EXPECT_TRUE(p.Gravar());
    // Account 10 has a row again, which shows that replicated texts are saved like typed ones.
    EXPECT_EQ(Gravados("CONTAJUSTIFICATIVAREGK915").size(), 3u);
    Fechar();
}

TEST_F(JustificativaRegK915eK935Test, PlanoPadraoETipoK935) {
    // The standard chart repeats the codes 10 and 11 with other descriptions and has no 12, so the
    // list shows by itself which chart it was read from.
    Executar("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO) VALUES (7, 'Padrão')");
    for (const auto& [conta, classif, descr] : std::vector<std::tuple<int, const char*, const char*>>{
             {10, "1.01", "CAIXA PADRAO"}, {11, "1.02", "BANCOS PADRAO"}})
        Executar("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (7, "
                 ":c, 2, :cl, :d)",
                 {Variant(conta), Variant(classif), Variant(descr)});
    // The panel's default is K935; the company's texts go to the standard chart's accounts by code.
    auto& p = Abrir("", "7");
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1 10 1.01 CAIXA PADRAO []",
                                                   "1 11 1.02 BANCOS PADRAO [Texto do K935 gravado antes]"}));
    Digitar(p, 10, "Justificativa do K935 da conta");
    EXPECT_TRUE(p.Gravar());
    EXPECT_EQ(Gravados("CONTAJUSTIFICATIVAREGK935")[10], "Justificativa do K935 da conta");
    // Still the one row written by SetUp: saving K935 leaves the K915 table alone.
    EXPECT_EQ(Gravados("CONTAJUSTIFICATIVAREGK915").size(), 1u);
    Fechar();

    // With a standard chart configured and none chosen, the user is asked; "Não" reads nothing.
    Executar("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = 7 WHERE CODIGOEMPRESA = 1");
    // The answer is scripted before Executar, which is where the question comes up.
    dialogos_->Responder("JustificativaSemPlanoPadrao", 1);
    // Created by hand because Abrir would let an exception from Executar end the test.
    auto& q = fw::CriarDMComo<TVornDPGerarJustificativaRegK915eK935>("TVornDPGerarJustificativaRegK915eK935",
                                                                     nullptr, "Teste");
    q.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pTipoRegistro", "K915"}, {"pPlanoPadrao", ""}});
    // Whether the refusal returns or throws does not matter here; the check is that the grid stays
    // empty.
    try {
        q.Executar();
    } catch (...) {
    }
    EXPECT_TRUE(q.Grade().IsEmpty());
    Fechar();
}

// The panel opens on the selected company and its standard chart; with no company selected it leaves the
// item empty, never company 0.
TEST_F(JustificativaRegK915eK935Test, PainelComAEmpresaSelecionada) {
    Executar("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = 7 WHERE CODIGOEMPRESA = 1");
    // The return type is written out because a lambda with a deduced type would return a copy and
    // not the instance itself. The panel is neither filled nor run, so the tests see the values it
    // opens with.
    const auto abrirPainel = [](const char* nome) -> TVornDPGerarJustificativaRegK915eK935& {
        return fw::CriarDMComo<TVornDPGerarJustificativaRegK915eK935>("TVornDPGerarJustificativaRegK915eK935",
                                                                      nullptr, nome);
    };
    auto& sem = abrirPainel("SemSelecao");
    // The comparison is with an empty text, so a panel that showed "0" for a missing company would
    // fail.
    EXPECT_EQ(sem.Param("pCodigoEmpresa").GetAsString(), "");
    EXPECT_EQ(sem.Param("pPlanoPadrao").GetAsString(), "");
    fw::DestruirDM("TVornDPGerarJustificativaRegK915eK935", "SemSelecao");

    // Set before the panel is created, as its items take their first values from the selection on
    // opening. The chart 7 comes from the company's configuration changed above, not from the
    // selection.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto& com = abrirPainel("ComSelecao");
    EXPECT_EQ(com.Param("pCodigoEmpresa").GetAsString(), "1");
    EXPECT_EQ(com.Param("pPlanoPadrao").GetAsString(), "7");
    fw::DestruirDM("TVornDPGerarJustificativaRegK915eK935", "ComSelecao");
}

} // namespace
} // namespace vorn::ecd
