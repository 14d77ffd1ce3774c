// The ECD transaction numbering and the FCONT option from the command line as a script runs them, on the
// demonstration installation: `vorn run TVornDPGerarTransCtbAuto -p ...` numbers the retailer's last month,
// which the demonstration leaves without numbers, each transaction balanced, and a second run finds nothing;
// `vorn screen TVornDMOpcaoFCONT list` lists the selected company's option only. The program's module
// libraries on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/tests/ApoioSessao.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosTransacoesSped =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";
// The retailer, whose last month waits for the numbering.
constexpr int kEmpresaVarejo = 4;

class TransacoesSpedLinhaComandoTest : public ::testing::Test {
protected:
    teste::ResultadoPrograma Vorn(std::vector<std::string> argumentos) {
        argumentos.insert(argumentos.begin(),
                          {"--db", banco_.Url(), "--modulos", kPastaModulosTransacoesSped.string()});
        return teste::ExecutarPrograma(pasta_, std::move(argumentos));
    }
    // The retailer's last day of entries; its options start on the first day of that year.
    fw::Data UltimoDia() {
        auto con = banco_.Conectar();
        return fw::ExecutarSQL(*con, "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e",
                               {kEmpresaVarejo})
            ->Valor(0, 0)
            .AsData();
    }
    std::int64_t Contar(const std::string& sql, const fw::Valores& valores) {
        auto con = banco_.Conectar();
        return fw::ExecutarSQL(*con, sql, valores)->Valor(0, 0).AsInt64();
    }

    // Members end in reverse: the libraries after the database.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosTransacoesSped, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(2000)};
};

TEST_F(TransacoesSpedLinhaComandoTest, NumeraOUltimoMesDoVarejoPelaLinhaDeComando) {
    const auto ultimo = UltimoDia();
    const auto inicio = ultimo.PrimeiroDiaMes();
    const fw::Valores periodo{kEmpresaVarejo, inicio, ultimo};
    const auto semNumero = [&] {
        return Contar(
            "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND DATALCTOCTB BETWEEN :i AND :f "
            "AND TRANSCTB IS NULL",
            periodo);
    };
    const auto esperados = semNumero();
    ASSERT_GT(esperados, 10);
    const std::vector<std::string> run{
        "run", "TVornDPGerarTransCtbAuto",          "-p", fmt::format("pCodigoEmpresa={}", kEmpresaVarejo),
        "-p",  "pDataInicial=" + inicio.ToString(), "-p", "pDataFinal=" + ultimo.ToString()};
    // The run asks first: unanswered, it names its question and numbers nothing.
    auto r = Vorn(run);
    EXPECT_NE(r.codigo, 0) << r.saida;
    EXPECT_NE((r.saida + r.erros).find("GerarTransCtbAutoConfirma"), std::string::npos) << r.saida << r.erros;
    EXPECT_EQ(semNumero(), esperados);

    auto comSim = run;
    comSim.push_back("--yes");
    r = Vorn(comSim);
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_NE(r.saida.find(fmt::format("Lançamentos contábeis alterados: {}", esperados)), std::string::npos)
        << r.saida;
    EXPECT_EQ(semNumero(), 0);
    // Every transaction of the month balances: debits equal credits to the cent.
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM (SELECT TRANSCTB FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND "
               "DATALCTOCTB BETWEEN :i AND :f GROUP BY TRANSCTB HAVING SUM(CASE WHEN CONTACTBDEB IS NOT "
               "NULL THEN VALORLCTOCTB ELSE 0 END) <> SUM(CASE WHEN CONTACTBCRED IS NOT NULL THEN "
               "VALORLCTOCTB ELSE 0 END)) T",
               periodo),
        0);

    // Nothing left to number: the run says so and changes nothing.
    r = Vorn(comSim);
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_NE(r.saida.find("Lançamentos contábeis alterados: 0"), std::string::npos) << r.saida;

    // A wrong parameter is named, before anything runs.
    r = Vorn({"run", "TVornDPGerarTransCtbAuto", "-p", "pCodigoEmpresa=4", "-p", "pDataInicial=31/02/2024",
              "-p", "pDataFinal=" + ultimo.ToString()});
    EXPECT_EQ(r.codigo, 2) << r.saida << r.erros;
    EXPECT_NE((r.saida + r.erros).find("pDataInicial"), std::string::npos) << r.saida << r.erros;
}

TEST_F(TransacoesSpedLinhaComandoTest, ListaAOpcaoFCONTDaEmpresaSelecionada) {
    const int ano = UltimoDia().Ano();
    auto r = Vorn({"--empresa", "4", "screen", "TVornDMOpcaoFCONT", "list", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    std::vector<std::string> linhas;
    for (std::size_t i = 0, fim = 0; i < r.saida.size(); i = fim + 2) {
        fim = r.saida.find("\r\n", i);
        if (fim == std::string::npos) break;
        linhas.push_back(r.saida.substr(i, fim - i));
    }
    ASSERT_EQ(linhas.size(), 2u) << r.saida;
    EXPECT_EQ(linhas[0].rfind("CODIGOEMPRESA,", 0), 0u) << linhas[0];
    EXPECT_EQ(linhas[1].rfind("4,", 0), 0u) << linhas[1];
    EXPECT_NE(linhas[1].find(fmt::format("01/01/{}", ano)), std::string::npos) << linhas[1];
    EXPECT_NE(linhas[1].find(fmt::format("31/12/{}", ano)), std::string::npos) << linhas[1];

    // A company without the option lists none.
    r = Vorn({"--empresa", "1", "screen", "TVornDMOpcaoFCONT", "list", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_EQ(r.saida.find("\r\n"), r.saida.size() - 2) << r.saida;
}

} // namespace
} // namespace vorn
