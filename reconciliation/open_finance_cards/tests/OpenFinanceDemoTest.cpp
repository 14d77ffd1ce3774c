// The demonstration's Open Finance data over the sibling modules' demonstration, on SQLite and, with
// VORN_TEST_DB, PostgreSQL: what it writes holds what the screens and requests require, and a second run
// adds nothing.

#include "framework/base/Cifra.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// Runs the registered demonstrations on a database already holding the sibling modules' data and
// reads back the rows they wrote. A test finds its demonstration by name, runs it, then compares
// sorted text lines and runs it again to show that nothing is added. The installation key travels
// through an environment variable, which is shared by the whole process, so it is removed after
// each test and the case without a key holds in any order.
class OpenFinanceDemoTest : public ::testing::Test {
protected:
    void TearDown() override { ::unsetenv("VORN_OPENFINANCE_CHAVEAPI"); }

    // Returns what the demonstration printed. A name that matches nothing would also give an empty
    // text, so the first run is checked for a phrase before an empty second run can count as
    // "nothing added".
    std::string Preencher() {
        std::ostringstream saida;
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == "Open Finance") demo.preencher(*con, {}, saida);
        return saida.str();
    }
    std::vector<std::string> Linhas(const std::string& sql) {
        auto rs = con->ExecuteQuery(sql);
        std::vector<std::string> v;
        for (rs->First(); !rs->Eof(); rs->Next()) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") + (rs->Field(c).IsNull() ? std::string("-") : rs->Field(c).AsString());
            v.push_back(l);
        }
        // The order is that of text, not of numbers, so a line starting with "10" would come
        // before one starting with "2". Expected lists must be written in that order.
        std::sort(v.begin(), v.end());
        return v;
    }

    // The second argument prepares the sibling modules' data, which must be in place before
    // Preencher runs. The connection below is opened from this object, so it has to stay declared
    // after it.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
};

TEST_F(OpenFinanceDemoTest, AConnectedHeadOfficeWithTwoConsentedBanksAndTheOfficeRegistered) {
    ::setenv("VORN_OPENFINANCE_CHAVEAPI", "chave-da-instalacao-demo", 1);
    // The first run happens outside the loop and needs the variable set on the line above.
    EXPECT_NE(Preencher().find("com 2 bancos consentidos"), std::string::npos);
    // Pass 0 checks the state after the first run and ends by running the demonstration again;
    // pass 1 repeats the same checks on the state after that second run.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // The establishment's CNPJ as the service writes it; its consent date; status "Cadastrada".
        EXPECT_EQ(
            Linhas("SELECT O.CODIGOEMPRESA, O.CODIGOESTAB, O.INSCRFEDERAL, O.EMAIL, O.STATUSCADASTRO, "
                   "O.DATACONSENTIMENTO, O.IDCONEXAOBANCARIA, E.TIPOINSCR FROM OPENFINANCECADASTROEMPRESA O "
                   "JOIN ESTAB E ON E.CODIGOEMPRESA = O.CODIGOEMPRESA AND E.CODIGOESTAB = O.CODIGOESTAB"),
            (std::vector<std::string>{"2|1|57587199000113|financeiro@demonstracao.com.br|2|2026-01-02|1|2"}));
        // Each linked bank is one of the service's list, already sent.
        EXPECT_EQ(Linhas("SELECT B.BANCOPLUGGY, P.DESCRICAO, B.SELECIONADO, B.ENVIADO FROM "
                         "OPENFINANCECADASTROEMPBCO B "
                         "JOIN OPENFINANCEBANCOSPLUGGY P ON P.CODIGOBANCO = B.BANCOPLUGGY"),
                  (std::vector<std::string>{"201|Banco do Brasil (demonstração)|0|1",
                                            "202|Itaú (demonstração)|0|1"}));
        // Both accounts carry the CNPJ and the consent date of the company row checked above, so
        // the two tables agree.
        EXPECT_EQ(Linhas("SELECT SEQ, CONTABANCO, STATUSCADASTRO, INSCRFEDERAL, DATACONSENTIMENTO FROM "
                         "OPENFINANCECADASTROEMPDET"),
                  (std::vector<std::string>{"1|12345-6|2|57587199000113|2026-01-02",
                                            "2|98765-4|2|57587199000113|2026-01-02"}));
        // The key is built from the same text as the environment variable, so this covers reading
        // the stored secret back with the installation key.
        EXPECT_TRUE(TnOpenFinanceFuncoes::GetApiKey(*con, fw::ChaveDeTexto("chave-da-instalacao-demo")));
        if (vez == 0) {
            EXPECT_EQ(Preencher(), "");
        }
    }
}

TEST_F(OpenFinanceDemoTest, WithoutTheInstallationKeyTheOfficeIsNotRegistered) {
    EXPECT_NE(Preencher().find("escritório não cadastrado"), std::string::npos);
    // Without the installation key no secret may be stored, so no row passes the filter.
    EXPECT_EQ(
        Linhas("SELECT OPENFINANCECHAVESECRETA FROM OPCAOSISTEMA WHERE OPENFINANCECHAVESECRETA IS NOT NULL"),
        std::vector<std::string>{});
    // The count arrives as one line of text. The two accounts are written even though the office
    // is not registered.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM OPENFINANCECADASTROEMPDET"), (std::vector<std::string>{"2"}));
}

// The month of card and investment lines on the demonstration establishment's bank account (as the bank
// reconciliation's demonstration links it, without a card account), through the registers; the card account
// is linked on the way, and a second run adds nothing.
TEST_F(OpenFinanceDemoTest, AMonthOfCardAndInvestmentLinesOfTheDemoEstablishment) {
    // Account 10 goes to the bank link and 30 to the investment link below; the classification is
    // joined as text, so 10 becomes "1.010".
    for (const auto& [conta, descricao] : std::vector<std::pair<int, const char*>>{
             {10, "Banco do Brasil S.A."}, {30, "CDB Banco do Brasil"}, {40, "Contas a Pagar Diversas"}})
        con->ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
            "NATURSALDO) VALUES (2, :c, :cl, 2, :d, 1)",
            {fw::Variant(conta), fw::Variant("1.0" + std::to_string(conta)), fw::Variant(descricao)});
    con->ExecuteDirect("INSERT INTO BANCO (CODIGOBANCO, NOMEBANCO) VALUES (1, 'Banco do Brasil S.A.')");
    // Code 9002 ties this account to the two link rows that follow.
    con->ExecuteDirect(
        "INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
        "DIGITOCONTA) VALUES (9002, 1, 1234, 10002, '1')");
    con->ExecuteDirect(
        "INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES "
        "(9002, 2, 1, 10)");
    // Type 8 is the one the expected investment lines carry.
    con->ExecuteDirect(
        "INSERT INTO BANCOCONTAINVESTIMENTO (CODIGOCONTABANCARIA, CODIGOEMPRESA, TIPOINVESTIMENTO, "
        "CONTACTB, DATASALDO, VALOR) VALUES (9002, 2, 8, 30, '2026-01-01', 0)");
    // One stream collects both runs, so the text alone cannot show that the second run added
    // nothing; the exact row lists below do.
    std::ostringstream saida;
    for (int vez = 0; vez < 2; ++vez)
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == "Open Finance: cartão e investimento") demo.preencher(*con, {}, saida);
    // Six is the three card lines plus the three investment lines listed below.
    EXPECT_NE(saida.str().find("Open Finance: 6 lançamentos de cartão e investimento"), std::string::npos)
        << saida.str();
    // SEQLCTO starts again at 1 on each date. The direction is kept in NATURLCTO, so the line with
    // -1 still has a positive 89.90.
    EXPECT_EQ(
        Linhas("SELECT CODIGOESTAB, DATALCTO, SEQLCTO, NATURLCTO, VALORLCTO, ORIGEMDADO, CONCILLCTOCTB FROM "
               "OPENFINANCECONCCARTAOLCTO WHERE CODIGOEMPRESA = 2"),
        (std::vector<std::string>{"1|2026-01-03|1|1|189.90|3|0", "1|2026-01-08|1|1|1250.00|3|0",
                                  "1|2026-01-15|1|-1|89.90|3|0"}));
    // The two lines of 2026-01-20 share a date and are told apart by SEQLCTO 1 and 2.
    EXPECT_EQ(Linhas("SELECT TIPOINVESTIMENTO, DATALCTO, SEQLCTO, MOVIMENTOINVESTIMENTO, VALORLCTO FROM "
                     "OPENFINANCEINVESTIMENTO WHERE CODIGOEMPRESA = 2"),
              (std::vector<std::string>{"8|2026-01-05|1|3|5000.00", "8|2026-01-20|1|1|1500.00",
                                        "8|2026-01-20|2|2|22.50"}));
}

} // namespace
} // namespace vorn
