// The merge of duplicated accounts from the command line as a script runs it: `vorn demo`, then `vorn run
// TVornDPArrumarContaCtbDuplicada -p ... --answer ArrumarContaCtbDuplicadaEscolha=0 --yes` on the demo's two
// "FRETES A PAGAR" supplier accounts of company 2, over the module libraries of the build and the test's
// database (SQLite, or PostgreSQL with VORN_TEST_DB).

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosArrumarContaCtbDuplicadaRun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// How many rows of company 2 name the account in each table that holds it, "table n;".
std::string RegistrosDaConta(const fw::teste::LinhaComandoTeste& linha, const char* conta) {
    auto con = linha.Banco().Conectar();
    std::string t;
    for (const auto& [tabela, condicao] : std::vector<std::pair<std::string, std::string>>{
             {"PLANOESPEC", "CONTACTB = :c"},
             {"LCTOCTB", "(CONTACTBDEB = :c OR CONTACTBCRED = :c)"},
             {"IMPLSALDOCTB", "CONTACTB = :c"},
             {"SALDOCTB", "CONTACTB = :c"},
             {"SALDOCTBMENSAL", "CONTACTB = :c"}})
        t += tabela + " " +
             con->ExecuteQuery("SELECT COUNT(*) FROM " + tabela + " WHERE CODIGOEMPRESA = 2 AND " + condicao,
                               {fw::Variant(std::stoll(conta))})
                 ->Valor(0, 0)
                 .AsString() +
             ";";
    return t;
}

TEST(ArrumarContaCtbDuplicadaRunTest, CentralizaAsContasDuplicadasDaDemonstracao) {
    const fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosArrumarContaCtbDuplicadaRun, "npmVorn"};
    const auto demo = linha.Vorn({"demo", "--entries", "200"});
    ASSERT_EQ(demo.codigo, 0) << demo.erros << demo.saida;
    const auto antes = RegistrosDaConta(linha, "290002");
    ASSERT_EQ(antes.find("PLANOESPEC 1;"), 0u) << antes;
    ASSERT_NE(antes.find("IMPLSALDOCTB 1;"), std::string::npos) << antes;

    const std::vector<std::string> run{
        "run", "TVornDPArrumarContaCtbDuplicada", "-p", "pCodigoEmpresa=2",
        "-p",  "pClassifConta=2.1.1.01.001",      "-p", "pDescrConta=FRETES A PAGAR"};
    // Without a pick the run fails naming the question, and nothing moves.
    const auto semEscolha = linha.Vorn(run);
    EXPECT_NE(semEscolha.codigo, 0) << semEscolha.saida;
    EXPECT_NE((semEscolha.erros + semEscolha.saida).find("ArrumarContaCtbDuplicadaEscolha"),
              std::string::npos)
        << semEscolha.erros << semEscolha.saida;
    EXPECT_EQ(RegistrosDaConta(linha, "290002"), antes);

    auto comEscolha = run;
    for (const char* a : {"--answer", "ArrumarContaCtbDuplicadaEscolha=0", "--yes"})
        comEscolha.emplace_back(a);
    const auto r = linha.Vorn(comEscolha);
    ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
    EXPECT_NE(r.saida.find("Movimento centralizado na conta contábil 290001: 1 conta(s) apagada(s)."),
              std::string::npos)
        << r.saida;
    EXPECT_EQ(RegistrosDaConta(linha, "290002"),
              "PLANOESPEC 0;LCTOCTB 0;IMPLSALDOCTB 0;SALDOCTB 0;SALDOCTBMENSAL 0;");
    // The two opening balances, of one establishment, currency and type, summed into one.
    const auto saldo = linha.Banco().Conectar()->ExecuteQuery(
        "SELECT NATUREZASALDO, VALORSALDO FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 2 AND CONTACTB = 290001");
    ASSERT_EQ(saldo->RecordCount(), 1u);
    EXPECT_EQ(saldo->Valor(0, 0).AsInt64(), -1);
    EXPECT_EQ(saldo->Valor(0, 1).AsDecimal().Rescale(2).ToString(), "1550.00");
}

} // namespace
