// The Open Finance consent read against a fake service on 127.0.0.1: the reported accounts replace the stored
// ones of each registered CNPJ, on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarStatus_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ServidorHttpFalso.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Drives the consent read end to end: a test composes the JSON answer, the fake server delivers
// it, the status request runs on it, and the records it returns are compared with the rows left in
// the two registration tables. The fixture seeds three registered CNPJs with one old account each,
// so a row still reading "Antigo" shows that the answer did not touch that CNPJ. Server, database
// and message list belong to the fixture, so the looped cases work on what the previous case left
// behind.
constexpr const char* kRotaConsentimento = "/api/v1/conexaobancaria/quem-consentiu";
constexpr const char* kA = "11111111000111";
constexpr const char* kB = "22222222000122";
constexpr const char* kC = "33333333000133";

class OpenFinanceConsentimentoTest : public ::testing::Test {
protected:
    // The token route has to exist before Ler runs, because Ler asks for a token on each call. The
    // seeded company rows have status 1 and the account rows status 2, none with a consent date,
    // so a date found later comes from the answer.
    OpenFinanceConsentimentoTest() {
        servidor.Rota("POST", "/api/v1/autenticacao/token",
                      {.corpo = R"({"success": true, "data": {"bearerToken": "tk-1"}})"});
        for (const auto& [estab, cnpj] :
             std::vector<std::pair<int, const char*>>{{1, kA}, {2, kB}, {3, kC}}) {
            con->ExecuteDirect(
                "INSERT INTO OPENFINANCECADASTROEMPRESA (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL, "
                "STATUSCADASTRO) VALUES (1, :e, :c, 1)",
                {estab, std::string(cnpj)});
            con->ExecuteDirect(
                "INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO, "
                "BANCO, STATUSCADASTRO, INSCRFEDERAL) VALUES (1, :e, 1, '999-9', 'Antigo', 2, :c)",
                {estab, std::string(cnpj)});
        }
    }
    // Registers the answer first, then obtains the token, then executes: the status request works
    // through the api object that holds the token. Both request objects are built anew on each
    // call, while the messages accumulate in the fixture until a test clears them.
    std::vector<TnRecordContaBancaria> Ler(const std::string& itens) {
        // The items are pasted between the brackets as they are, so a caller joins several with ",
        // " itself.
        servidor.Rota("GET", kRotaConsentimento, {.corpo = R"({"success": true, "data": [)" + itens + "]}"});
        TVornOpenFinanceApiRequest api(fw::TnApi("OpenFinance", servidor.Url()), "chave-1", {4321, "1"},
                                       mensagens);
        api.GerarToken();
        return TVornOpenFinanceApiRequestBuscarStatus(api, *con).Executar();
    }
    // Only the CNPJ is quoted here; the other values are raw JSON. A caller passes null or true
    // bare and a date with its own quotes, which also lets a case send a flag of the wrong type.
    // The doubled braces are fmt's escape for literal ones.
    static std::string Item(const char* cnpj, const char* valido, const char* data, const char* venceu,
                            const char* cancelada, const char* inativacao, const std::string& contas) {
        return fmt::format(R"({{"inscricaoFederal": "{}", "consentimentoValido": {}, "dataConsentimento": {},
            "venceuUrlConsentimento": {}, "conexaoCancelada": {}, "dataInativacao": {}, "contas": [{}]}})",
                           cnpj, valido, data, venceu, cancelada, inativacao, contas);
    }
    // All three values are quoted, so an account whose number is not text has to be written by
    // hand.
    static std::string Conta(const std::string& nome, const char* tipo, const char* numero) {
        return fmt::format(R"({{"nome": "{}", "tipo": "{}", "numero": "{}"}})", nome, tipo, numero);
    }
    // Turns each row into one line, columns joined by "|" and null shown as "-", so that null and
    // empty text stay distinguishable.
    std::vector<std::string> Linhas(const char* sql) {
        const auto rs = con->ExecuteQuery(sql);
        std::vector<std::string> v;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string l;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                l += (c ? "|" : "") +
                     (rs->Valor(i, c).IsNull() ? std::string("-") : rs->Valor(i, c).AsString());
            v.push_back(l);
        }
        // The queries have no ORDER BY, so the lines are sorted to compare equal whatever order
        // the database returns.
        std::sort(v.begin(), v.end());
        return v;
    }
    std::vector<std::string> Detalhes() {
        return Linhas(
            "SELECT INSCRFEDERAL, CODIGOESTAB, SEQ, CONTABANCO, BANCO, STATUSCADASTRO, DATACONSENTIMENTO "
            "FROM OPENFINANCECADASTROEMPDET");
    }

    fw::teste::ServidorHttpFalso servidor;
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    // Initialised from banco, so it must be declared after it; it is also destroyed first, which
    // ends the connection before the test database goes.
    std::unique_ptr<fw::Conexao> con = banco.Conectar();
    fw::TnControleMensagem mensagens;
};

TEST_F(OpenFinanceConsentimentoTest, ConsentReadReplacesTheAccountsOfEachReportedCnpj) {
    // Sixty characters against the fifty expected in BANCO below: the name is cut to fit, not
    // refused.
    const std::string nomeLongo(60, 'n');
    const auto gravadas =
        Ler(Item(kA, "true", R"("2026-02-03T23:30:00-03:00")", "false", "false", "null",
                 Conta(nomeLongo, "BANK", "00123456") + ", " + Conta("Itaú Cartão", "CREDIT", "5555")) +
            ", " + Item(kB, "true", "null", "false", "false", "null", Conta("Inter", "BANK", "7777")) + ", " +
            Item("99999999000199", "true", R"("2026-02-01")", "false", "false", "null",
                 Conta("Outro", "BANK", "1")));
    // Four accounts are sent but three come back, since 99999999000199 is not registered. In the
    // rows below, BANK numbers lose leading zeros and get a hyphen before the last digit, so
    // "00123456" becomes "12345-6" and "7777" becomes "777-7", while the CREDIT number "5555"
    // stays whole.
    EXPECT_EQ(gravadas.size(), 3U);
    // The consent date as the service wrote it, whatever the zone; C, not reported, keeps its rows.
    EXPECT_EQ(Detalhes(), (std::vector<std::string>{
                              std::string(kA) + "|1|1|12345-6|" + std::string(50, 'n') + "|2|2026-02-03",
                              std::string(kA) + "|1|2|5555|Itaú Cartão|2|2026-02-03",
                              std::string(kB) + "|2|1|777-7|Inter|1|-",
                              std::string(kC) + "|3|1|999-9|Antigo|2|-",
                          }));
    // The company row takes the date too. B was reported with a null date and keeps null, as does
    // C, which was not reported.
    EXPECT_EQ(Linhas("SELECT INSCRFEDERAL, DATACONSENTIMENTO FROM OPENFINANCECADASTROEMPRESA"),
              (std::vector<std::string>{std::string(kA) + "|2026-02-03", std::string(kB) + "|-",
                                        std::string(kC) + "|-"}));
    // A CNPJ that is not registered is passed over without a message.
    EXPECT_TRUE(mensagens.ParaTexto().empty());
}

TEST_F(OpenFinanceConsentimentoTest, ConsentStatusFromTheReportedFlags) {
    struct Caso {
        const char* valido;
        const char* data;
        const char* venceu;
        const char* cancelada;
        const char* inativacao;
        int status;
    };
    // Cancellation and an inactivation date each lead to 4, the first even with a consent date
    // present. An expired address gives 3, a valid consent with a date gives 2, and what remains,
    // valid or not, is still pending as 1.
    const Caso casos[] = {
        {"true", R"("2026-02-03")", "false", "false", "null", 2},
        {"true", "null", "false", "false", "null", 1},
        {"true", "null", "true", "false", "null", 3},
        {"false", R"("2026-02-03")", "false", "true", "null", 4},
        {"false", "null", "false", "false", R"("2026-01-31T08:00:00Z")", 4},
        {"false", "null", "false", "false", "null", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(fmt::format("{} {} {} {} {}", c.valido, c.data, c.venceu, c.cancelada, c.inativacao));
        const auto gravadas = Ler(
            Item(kA, c.valido, c.data, c.venceu, c.cancelada, c.inativacao, Conta("Itaú", "BANK", "123")));
        // Stops the case here if the list is empty, because the next line indexes it.
        ASSERT_EQ(gravadas.size(), 1U);
        EXPECT_EQ(gravadas[0].CodigoStatus, c.status);
        EXPECT_EQ(
            Linhas(
                "SELECT STATUSCADASTRO FROM OPENFINANCECADASTROEMPDET WHERE INSCRFEDERAL = '11111111000111'"),
            (std::vector<std::string>{std::to_string(c.status)}));
    }
}

TEST_F(OpenFinanceConsentimentoTest, MalformedAnswerIsToldAndWritesNothing) {
    // Taken once before the loop, so a write by any case would also show in the cases after it.
    const auto antes = Detalhes();
    struct Caso {
        std::string itens;
        const char* mensagem;
    };
    // The last case puts a well-formed B before the malformed A: B must stay unwritten too, which
    // shows that the whole answer is checked before the first row is replaced.
    const Caso casos[] = {
        {Item(kA, "true", R"("03/02/2026")", "false", "false", "null", Conta("Itaú", "BANK", "1")),
         "O campo \"dataConsentimento\" da resposta do serviço não é uma data"},
        {Item(kA, R"("true")", "null", "false", "false", "null", Conta("Itaú", "BANK", "1")),
         "O campo \"consentimentoValido\" da resposta do serviço não é lógico"},
        {Item(kB, "true", "null", "false", "false", "null", Conta("Inter", "BANK", "7")) + ", " +
             Item(kA, "true", "null", "false", "false", "null",
                  R"({"nome": "Itaú", "tipo": "BANK", "numero": 12})"),
         "O campo \"numero\" da resposta do serviço não é um texto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Without this, a message from an earlier case could satisfy the search below.
        mensagens.Limpar();
        EXPECT_TRUE(Ler(c.itens).empty());
        EXPECT_NE(mensagens.ParaTexto().find(c.mensagem), std::string::npos) << mensagens.ParaTexto();
        EXPECT_EQ(Detalhes(), antes);
    }
}

} // namespace
} // namespace vorn
