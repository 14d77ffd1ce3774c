// The account-number forms, the investment types and the text helpers of the Open Finance requests; the
// count of registered accounts on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/data/Dicionario.h"
#include "framework/db/Conexao.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace vorn {
namespace {

using Funcoes = TnOpenFinanceFuncoes;

TEST(OpenFinanceFuncoes, ShortAccountNumberKeepsTheSignificantDigitsAndOfALongOneTheLastSix) {
    struct Caso {
        const char* numero;
        const char* esperado;
    };
    const Caso casos[] = {
        {"0001234-5", "12345"},      {"1234567", "1234567"},       {"12345678", "345678"},     {"000-00", ""},
        {"12X4-X", "12040"},         {"0001/0012345-6", "123456"}, {"9/12345678-9", "456789"}, {"", ""},
        {"0000123456789", "456789"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Funcoes::TratarNumeroConta(c.numero), c.esperado) << c.numero;
}

TEST(OpenFinanceFuncoes, StoredAccountNumberGetsTheCheckDigitOfABankAccountAndAtMost21Characters) {
    struct Caso {
        const char* numero;
        const char* tipo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"00123456", "BANK", "12345-6"},
        {"00123456", "bank", "12345-6"},
        {"00123456", "CREDIT", "123456"},
        {"12345-6", "BANK", "12345-6"},
        {"XX12X", "BANK", "12-0"},
        {"123456789012345678901234567890", "CREDIT", "012345678901234567890"},
        {"123456789012345678901234567890", "BANK", "1234567890123456789-0"},
        {"000", "BANK", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Funcoes::TratarNumeroContaDet(c.numero, c.tipo), c.esperado) << c.numero << " " << c.tipo;
}

TEST(OpenFinanceFuncoes, InvestmentSubtypeByExactName) {
    const std::pair<const char*, int> casos[] = {
        {"CRI", 1},         {"CDB", 8},  {"PGBL", 11},     {"VGBL", 11},
        {"RETIREMENT", 11}, {"ETF", 24}, {"ETF_FUND", 19}, {"DERIVATIVES", 23},
        {"OPTION", 0},      {"pgbl", 0}, {"", 0},          {"POUPANCA", 0},
    };
    for (const auto& [nome, codigo] : casos)
        EXPECT_EQ(Funcoes::GetTipoInvestimento(nome), codigo) << nome;
}

TEST(OpenFinanceFuncoes, InvestmentCodesNameTheTypesOfTheSharedList) {
    // The bank-account investment register and the Open Finance lines both take the dictionary's list.
    const auto valores = fw::PegarNomeValores("TIPOINVESTIMENTO");
    const std::pair<const char*, const char*> casos[] = {
        {"CRI", "Certificado de Recebíveis Imobiliários"},
        {"DEBENTURES", "Dívida Corporativa"},
        {"CDB", "Certificado de Depósito"},
        {"LIG", "Carta de Imóvel com Garantia"},
        {"PGBL", "Previdência Privada"},
        {"ETF", "Fundos Negociados em Bolsa"},
        {"ETF_FUND", "ETF"},
        {"OPTION", "Outros"},
    };
    for (const auto& [nome, caption] : casos) {
        const auto codigo = std::to_string(Funcoes::GetTipoInvestimento(nome));
        EXPECT_NE(
            std::find(valores.begin(), valores.end(), std::pair<std::string, std::string>{caption, codigo}),
            valores.end())
            << nome;
    }
}

TEST(OpenFinanceFuncoes, TextHelpers) {
    EXPECT_EQ(Funcoes::TratarTextoNull("null"), "");
    EXPECT_EQ(Funcoes::TratarTextoNull(""), "");
    EXPECT_EQ(Funcoes::TratarTextoNull("NULL"), "NULL");
    EXPECT_EQ(Funcoes::ValidarCampoVazio("Doc 1", " - ", ""), "Doc 1");
    EXPECT_EQ(Funcoes::ValidarCampoVazio("Doc 1", " - ", "Pix"), "Pix - Doc 1");
}

TEST(OpenFinanceFuncoes, RegisteredAccountsCountEachNumberWithAHyphenOnce) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    auto con = banco.Conectar();
    EXPECT_EQ(Funcoes::GetTotalCadastrado(*con), 0);
    con->ExecuteDirect(
        "INSERT INTO OPENFINANCECADASTROEMPDET (CODIGOEMPRESA, CODIGOESTAB, SEQ, CONTABANCO) "
        "VALUES (1, 1, 1, '1234-5'), (1, 2, 1, '1234-5'), (1, 1, 2, '99-1'), (1, 1, 3, '777')");
    EXPECT_EQ(Funcoes::GetTotalCadastrado(*con), 2);
}

} // namespace
} // namespace vorn
