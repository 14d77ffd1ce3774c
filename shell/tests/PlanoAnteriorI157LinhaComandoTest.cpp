// The previous-chart (I157) maintenance from the command line as a script runs it, on the demonstration
// installation: `vorn run TVornDPAjustarApelidoPlanoEspec -p ...` reads the retailer's former-chart ECD from
// the data folder and shows the proposals, saving nothing (the save is the screen's command); a file outside
// the data folder is refused on its parameter. `vorn screen TVornDMAjustarApelidoPlanoEspecDet list` lists
// the rows of the selected company and establishment, which the screen requires both of. The program's module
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

const std::filesystem::path kPastaModulosI157 =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// The program's data folder is ./data of the folder it runs in: the test's fillers write there too.
std::filesystem::path PastaDadosDoPrograma(const fw::teste::PastaTemporaria& pasta) {
    const auto dados = pasta.Caminho() / "data";
    std::filesystem::create_directories(dados);
    return dados;
}

class PlanoAnteriorI157LinhaComandoTest : public ::testing::Test {
protected:
    teste::ResultadoPrograma Vorn(std::vector<std::string> argumentos) {
        argumentos.insert(argumentos.begin(),
                          {"--db", banco_.Url(), "--modulos", kPastaModulosI157.string()});
        return teste::ExecutarPrograma(pasta_, std::move(argumentos));
    }
    // Every stored row of the retailer, as text.
    std::vector<std::string> Gravadas() {
        auto con = banco_.Conectar();
        const auto rs =
            fw::ExecutarSQL(*con, "SELECT CODIGOESTAB, CONTACTB, SEQUENCIA, CONTACTBANTERIOR, "
                                  "VALORSALDO FROM PLANOESPECPLANOANTERIOR WHERE CODIGOEMPRESA = 4 "
                                  "ORDER BY CODIGOESTAB, CONTACTB, SEQUENCIA");
        std::vector<std::string> r;
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{} {} {} {} {}", l[0].AsString(), l[1].AsString(), l[2].AsString(),
                                    l[3].AsString(), l[4].AsDecimal().Rescale(2).ToString()));
        return r;
    }
    std::string ArquivoDoPlanoAnterior() {
        auto con = banco_.Conectar();
        const auto inicio =
            fw::ExecutarSQL(*con, "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 4")
                ->Valor(0, 0)
                .AsData();
        return fmt::format("ECD_Plano_Anterior_Bento_Araujo_{}.txt", inicio.Ano() - 1);
    }

    // Members end in reverse: the libraries after the database.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{PastaDadosDoPrograma(pasta_)};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosI157, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(2000)};
};

TEST_F(PlanoAnteriorI157LinhaComandoTest, PropoeDoArquivoDaPastaDeDadosSemGravar) {
    const auto nome = ArquivoDoPlanoAnterior();
    ASSERT_TRUE(std::filesystem::exists(pasta_.Caminho() / "data" / nome)) << nome;
    const auto antes = Gravadas();
    ASSERT_EQ(antes.size(), 2u);
    const auto csv = pasta_.Caminho() / "propostas.csv";
    const std::vector<std::string> run{"--empresa", "4",
                                       "--estab",   "1",
                                       "run",       "TVornDPAjustarApelidoPlanoEspec",
                                       "-p",        "pCodigoEmpresa=4",
                                       "-p",        "pCodigoEstab=1",
                                       "-p",        "pTipoProcessamento=1",
                                       "-p",        "pSugerirValores=2",
                                       "-p",        "pArquivo=" + nome,
                                       "--result",  "nClientDataSetDet",
                                       "--csv",     csv.string()};
    auto r = Vorn(run);
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_NE(r.saida.find("Contas do arquivo carregadas!"), std::string::npos) << r.saida;
    const auto propostas = fw::teste::PastaTemporaria::Ler(csv);
    // The general cash's two stored former accounts, and new proposals at the file's final balances.
    EXPECT_NE(propostas.find("CAIXA GERAL - FILIAL CENTRO"), std::string::npos) << propostas;
    EXPECT_GT(std::ranges::count(propostas, '\n'), 20) << propostas;
    EXPECT_EQ(Gravadas(), antes) << "a run only proposes";

    // The file is looked for in the data folder only.
    for (const char* fora : {"../fora.txt", "/etc/passwd"}) {
        auto outro = run;
        outro[15] = std::string("pArquivo=") + fora;
        r = Vorn(outro);
        EXPECT_EQ(r.codigo, 2) << fora << ": " << r.saida << r.erros;
        EXPECT_NE((r.saida + r.erros).find("pArquivo"), std::string::npos) << r.saida << r.erros;
    }
    EXPECT_EQ(Gravadas(), antes);
}

TEST_F(PlanoAnteriorI157LinhaComandoTest, ListaAsLinhasDaEmpresaEDoEstabelecimento) {
    // The screen asks for both the company and the establishment, as its selection says.
    auto r = Vorn({"--empresa", "4", "screen", "TVornDMAjustarApelidoPlanoEspecDet", "list", "--csv"});
    EXPECT_NE(r.codigo, 0) << r.saida;
    EXPECT_NE((r.saida + r.erros).find("É necessário selecionar CodigoEstab"), std::string::npos)
        << r.saida << r.erros;

    r = Vorn(
        {"--empresa", "4", "--estab", "1", "screen", "TVornDMAjustarApelidoPlanoEspecDet", "list", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.saida << r.erros;
    EXPECT_NE(r.saida.find("CAIXA GERAL - FILIAL CENTRO"), std::string::npos) << r.saida;
    EXPECT_EQ(std::ranges::count(r.saida, '\n'), 3) << r.saida;

    // Another company holds none of them, whichever its establishment.
    for (const auto& [empresa, estab] :
         std::vector<std::pair<const char*, const char*>>{{"3", "1"}, {"3", "2"}}) {
        r = Vorn({"--empresa", empresa, "--estab", estab, "screen", "TVornDMAjustarApelidoPlanoEspecDet",
                  "list", "--csv"});
        EXPECT_EQ(r.codigo, 0) << r.saida << r.erros;
        EXPECT_EQ(std::ranges::count(r.saida, '\n'), 1) << empresa << "/" << estab << ": " << r.saida;
    }
}

} // namespace
} // namespace vorn
