// Client and supplier accounts with opening balances: the grid of the chosen persons, the balances typed,
// the accounts created and the balances written on save. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/VornDPCriarContaPessoaSaldo_U.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Each test gets a fresh fixture: the members at the bottom are built in declaration order, then
// SetUp fills the tables, and the tests drive the module only through Executar, Digitar and its
// save action. Members are destroyed in reverse order, so the libraries declared first outlive the
// session that uses the modules.
class CriarContaPessoaSaldoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The session takes ownership of the dialogs, so the raw pointer is taken before the move
        // and is valid only while the session keeps them.
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Ltda')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
        Exec(
            "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CODIGOGRUPESSOA) VALUES (5, 'Padrão', 7)");
        // The year starts on 01/01/2025, so the opening balances read and written carry
        // 31/12/2024.
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALEXERC, DATAFINALEXERC) "
             "VALUES (1, "
             "5, :i, :f)",
             {fw::Data{2025, 1, 1}, fw::Data{2025, 12, 31}});
        Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (1, '1')");
        Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA) "
             "VALUES (1, "
             "'1.1.03', '2.1.05', 7)");
        // Only the client interval is filled, 60000 to 60999. The supplier test depends on the
        // other interval staying empty.
        Exec("INSERT INTO GRUPESSOA (CODIGOGRUPESSOA, DESCRGRUPESSOA, INTCONTACLIINI, INTCONTACLIFIM) VALUES "
             "(7, "
             "'Grupo', 60000, 60999)");
        // Person 53 lies outside the range 50..52 that Executar asks for and must not show up in
        // the grid.
        Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (50, 'ACME COMERCIO', "
             "'11.111.111/0001-11'), (51, 'BETA SERVICOS', NULL), (52, 'GAMA INDUSTRIA', NULL), (53, 'FORA', "
             "NULL)");
        // Person 50 alone holds a reserved account, 60050, so the next ones handed out are 60051
        // and 60052.
        Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI) VALUES (7, 50, "
             "60050)");
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(1, 60050, "
             "2, '1.1.03', 'ACME COMERCIO')");
        // The title of the clients' classification, whose nature new client accounts take.
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
             "NATURSALDO) VALUES (1, 11, 1, '1.1', 'CIRCULANTE', 1)");
        // This balance, nature -1 and value 80, is what the grid must read back for ACME and what
        // a save must replace rather than duplicate.
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, 0, 'LN', 60050, :d, -1, 80)",
             {fw::Data{2024, 12, 31}});
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // Runs the module for type "1", clients, unless the test asks for "2", suppliers. The instance
    // outlives the call, so a test that needs a second run destroys the first one before calling
    // again.
    TVornDPCriarContaPessoaSaldo& Executar(const char* tipo = "1") {
        auto& p = fw::CriarDMComo<TVornDPCriarContaPessoaSaldo>("TVornDPCriarContaPessoaSaldo");
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pCodigoEstab").SetValue("1");
        p.Param("pPessoa").SetValue("50..52");
        p.Param("pTipoPessoa").SetValue(tipo);
        p.Executar();
        return p;
    }

    // The grid as "name account Gerar nature balance read".
    std::vector<std::string> Grade(TVornDPCriarContaPessoaSaldo& p) {
        // Walks the cursor to the end of the grid, so a caller that wants a given row must locate
        // it afterwards. A null balance prints as "-", which keeps "nothing typed" apart from a
        // balance of 0.
        std::vector<std::string> r;
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            r.push_back(fmt::format("{} {} {} {} {} {}", g.FieldByName("DescrConta").AsString(),
                                    g.FieldByName("ContaCtb").AsInt64(), g.FieldByName("Gerar").AsString(),
                                    g.FieldByName("NaturezaSaldo").AsInteger(),
                                    g.FieldByName("SaldoCtb").IsNull()
                                        ? std::string("-")
                                        : g.FieldByName("SaldoCtb").AsDecimal().ToString(),
                                    g.FieldByName("ValidaSaldo").AsInteger()));
        return r;
    }

    // Types a balance into the row with this name, going through Edit and Post as a user's entry
    // would. A failed ASSERT leaves only this helper, not the test that called it.
    void Digitar(TVornDPCriarContaPessoaSaldo& p, const char* nome, const char* saldo) {
        auto& g = p.Grade();
        ASSERT_TRUE(g.Locate("DescrConta", {Variant(nome)}));
        g.Edit();
        // The text form is used on purpose: "250,00" has a decimal comma and must pass through the
        // field's own conversion.
        g.FieldByName("SaldoCtb").SetText(saldo);
        g.Post();
    }

    // The join shows a balance only if its account exists in the chart, so each line proves both
    // rows at once. Values are rescaled to two places so that 80 and 80.00 compare equal whichever
    // way the database returns them.
    std::vector<std::string> Saldos() {
        std::vector<std::string> r;
        auto rs = con.ExecuteQuery(
            "SELECT I.CONTACTB, I.TIPOLANCAMENTO, I.DATASALDO, I.NATUREZASALDO, I.VALORSALDO, "
            "P.DESCRCONTA FROM IMPLSALDOCTB I JOIN PLANOESPEC P ON P.CODIGOEMPRESA = "
            "I.CODIGOEMPRESA AND P.CONTACTB = I.CONTACTB ORDER BY 1");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{} {} {} {} {} {}", l[0].AsInt64(), l[1].AsString(),
                                    l[2].AsData().ToString(), l[3].AsInt64(),
                                    l[4].AsDecimal().Rescale(2).ToString(), l[5].AsString()));
        return r;
    }

    // The module libraries hold the chart's register, through which the accounts are created.
    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    // The order from here on matters: the session connects to this database, the scope needs the
    // session, and the connection is a reference into it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// The grid: the reserved account with its balance read, not marked; persons without an account at 0.
TEST_F(CriarContaPessoaSaldoTest, GradeLidaSemMarcar) {
    auto& p = Executar();
    EXPECT_EQ(Grade(p),
              (std::vector<std::string>{"ACME COMERCIO 60050 Não -1 80.00 1", "BETA SERVICOS 0 Não 1 - 0",
                                        "GAMA INDUSTRIA 0 Não 1 - 0"}));
    // Loading balances from the database must not count as a change by the user.
    EXPECT_FALSE(p.pTeveAlteracao());
    // Rows come from the chosen persons alone, so adding one by hand is refused.
    EXPECT_THROW(p.Grade().Append(), fw::ENError);
}

// Saving: the existing account keeps its code and gets its balance replaced; a new account is reserved and
// created with its balance; a balance of 0 creates the account only. Dated the day before the year; saving
// twice leaves one row per account and type.
TEST_F(CriarContaPessoaSaldoTest, GravarContasESaldos) {
    auto& p = Executar();
    // Replaces the 80 that was read; the nature -1 of the existing account stays as it was.
    Digitar(p, "ACME COMERCIO", "250,00");
    Digitar(p, "BETA SERVICOS", "100,00");
    // A typed 0 is not the same as an empty balance: it still asks for the account to be created.
    Digitar(p, "GAMA INDUSTRIA", "0");
    EXPECT_TRUE(p.pTeveAlteracao());
    p.ExecutarAction("actGravar");
    EXPECT_FALSE(p.pTeveAlteracao());
    const std::vector<std::string> esperado{"60050 LN 31/12/2024 -1 250.00 ACME COMERCIO",
                                            "60051 LN 31/12/2024 1 100.00 BETA SERVICOS"};
    // Only two rows are expected, since account 60052 was saved with 0. BETA gets nature 1, the
    // one set on the title account.
    EXPECT_EQ(Saldos(), esperado);
    // An account without a balance never appears in Saldos, so the chart is queried directly.
    EXPECT_EQ(
        con.ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC WHERE CONTACTB = 60052 AND DESCRCONTA = 'GAMA "
                         "INDUSTRIA'")
            ->Valor(0, 0)
            .AsInt64(),
        1);
    // From here the reference p is dead. The second run has to read everything back from the
    // database.
    fw::DestruirDM("TVornDPCriarContaPessoaSaldo");

    auto& outra = Executar();
    // Account 60051 now exists, so typing the same value again must neither reserve a new code nor
    // add a second balance row.
    Digitar(outra, "BETA SERVICOS", "100,00");
    outra.ExecutarAction("actGravar");
    EXPECT_EQ(Saldos(), esperado);
}

// Suppliers without an interval in the group: listed in the warning, nothing written for them.
TEST_F(CriarContaPessoaSaldoTest, SemReservaAvisa) {
    auto& p = Executar("2");
    Digitar(p, "BETA SERVICOS", "10,00");
    // The answer has to be queued before the action, because the warning is raised during the
    // save.
    dialogos_->Responder("CriarContaPessoaSaldo.SemReserva", 0);
    p.ExecutarAction("actGravar");
    // ASSERT stops the test here, since the next line reads the first element and would be out of
    // range on an empty list.
    ASSERT_EQ(dialogos_->Feitas().size(), 1u);
    EXPECT_NE(dialogos_->Feitas()[0].texto.find("\r\nBETA SERVICOS"), std::string::npos);
    // The client balance of person 50 is still 80.00, so the supplier run touched nothing that was
    // there before.
    EXPECT_EQ(Saldos(), std::vector<std::string>{"60050 LN 31/12/2024 -1 80.00 ACME COMERCIO"});
}

} // namespace
} // namespace vorn
