// The IBGE survey file of each survey type written from the command line, as a script writes it: `vorn demo`
// and then `vorn run TVornDPGerarDadosPesquisaIBGEResult -p ...` for the demo company answering each survey,
// over the module libraries of the build and the test's database (SQLite, or PostgreSQL with VORN_TEST_DB).

#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/LinhaComandoTeste.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kModulosPesquisaIBGERun =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

struct CasoPesquisaIBGERun {
    const char* empresa;
    const char* arquivo;
};

TEST(PesquisaIBGERunTest, CadaTipoDePesquisaGeradoPelaLinhaDeComando) {
    const fw::teste::LinhaComandoTeste linha{VORN_EXECUTAVEL, kModulosPesquisaIBGERun, "npmVorn"};
    const auto demo = linha.Vorn({"demo", "--entries", "200"});
    ASSERT_EQ(demo.codigo, 0) << demo.erros << demo.saida;
    // Without the questionnaire's answers the step fails and writes nothing.
    const auto semRespostas = linha.Vorn({"run", "TVornDPGerarDadosPesquisaIBGEResult", "-p",
                                          "pCodigoEmpresa=1", "-p", "pDataInicial=01/01/2025"});
    EXPECT_NE(semRespostas.codigo, 0) << semRespostas.saida;
    EXPECT_EQ(semRespostas.saida.find("Arquivo gerado com sucesso"), std::string::npos) << semRespostas.saida;

    for (const auto& caso : {CasoPesquisaIBGERun{"1", "PAS-Empresa-1-Ano-2025.CSV"},
                             CasoPesquisaIBGERun{"2", "PIA-Simplificado-Empresa-2-Ano-2025.CSV"},
                             CasoPesquisaIBGERun{"3", "PIA-Completo-Empresa-3-Ano-2025.CSV"},
                             CasoPesquisaIBGERun{"4", "PAC-Completo-Empresa-4-Ano-2025.CSV"},
                             CasoPesquisaIBGERun{"10", "PAC-Simplificado-Empresa-10-Ano-2025.CSV"},
                             CasoPesquisaIBGERun{"11", "PAIC-Empresa-11-Ano-2025.CSV"}}) {
        SCOPED_TRACE(caso.arquivo);
        const auto r = linha.Vorn({"run", "TVornDPGerarDadosPesquisaIBGEResult", "-p",
                                   std::string("pCodigoEmpresa=") + caso.empresa, "-p",
                                   "pDataInicial=01/01/2025", "-p", "pSituacaoCadastral3112=01", "-p",
                                   "pMudancasEstruturais=00", "-p", "pFormaTributEmpresa=2"});
        ASSERT_EQ(r.codigo, 0) << r.erros << r.saida;
        // The message names the file written; it is one line of the layout, ended as the layout says.
        const auto inicio = r.saida.find("Arquivo gerado com sucesso: ");
        ASSERT_NE(inicio, std::string::npos) << r.saida;
        const auto fimLinha = r.saida.find('\n', inicio);
        const std::filesystem::path arquivo = r.saida.substr(
            inicio + 28, fimLinha == std::string::npos ? std::string::npos : fimLinha - inicio - 28);
        EXPECT_EQ(arquivo.filename(), caso.arquivo);
        std::ifstream entrada(linha.Pasta().Caminho() / arquivo, std::ios::binary);
        const std::string conteudo{std::istreambuf_iterator<char>(entrada), {}};
        ASSERT_GT(conteudo.size(), 2u);
        EXPECT_EQ(conteudo.substr(conteudo.size() - 2), "\r\n");
        EXPECT_EQ(conteudo.find('\n'), conteudo.size() - 1);
    }
}

} // namespace
