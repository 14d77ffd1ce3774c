/*
 * Checks where a setting comes from: an environment variable first, then vorn.ini, then the
 * caller's default. Secrets follow the same order with segredos.ini as their file, and neither
 * file answers for the other. SetUp writes both files to a temporary folder before each test.
 */
#include "framework/session/TnConfig.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using teste::VariavelAmbiente;

class TnConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        arquivo = pasta.Criar("vorn.ini", "[Vorn]\nUsarLctoCtbAntigo=1\nLimite=120\nNome=Escritório\n"
                                          "Senha=nao-e-segredo\n[Open Finance]\nUrl=https://homolog\n");
        // The tests pass only the path of vorn.ini to TnConfig, which has to find this file beside
        // it.
        pasta.Criar("segredos.ini", "[OpenFinance]\nClientSecret=s3cr3t\n");
    }

    teste::PastaTemporaria pasta;
    std::filesystem::path arquivo;
};

TEST_F(TnConfigTest, NomeDaVariavelDeAmbiente) {
    // The name is VORN, the section and the key in capitals, joined by underscores, with other
    // characters replaced by one. In the last case the two accented letters take two bytes each in
    // UTF-8, which gives four underscores between SE and O.
    const std::pair<std::pair<std::string, std::string>, std::string> casos[] = {
        {{"Vorn", "UsarLctoCtbAntigo"}, "VORN_VORN_USARLCTOCTBANTIGO"},
        {{"Open Finance", "client-id"}, "VORN_OPEN_FINANCE_CLIENT_ID"},
        {{"Seção", "x.y"}, "VORN_SE____O_X_Y"}, // each byte of a non-ASCII letter becomes '_'
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(TnConfig::NomeVariavelAmbiente(entrada.first, entrada.second), esperado);
}

TEST_F(TnConfigTest, ArquivoComPadroes) {
    TnConfig cfg(arquivo);
    EXPECT_TRUE(cfg.UsarLctoCtbAntigo());
    EXPECT_EQ(cfg.LerInteiro("vorn", "LIMITE", 5), 120);
    EXPECT_EQ(cfg.LerString("VORN", "nome"), "Escritório");
    EXPECT_EQ(cfg.LerString("Open Finance", "Url"), "https://homolog");
    EXPECT_EQ(cfg.LerString("Vorn", "Falta", "padrão"), "padrão");
    // Text that cannot be read as the requested type gives the default, just as a missing key
    // does.
    EXPECT_EQ(cfg.LerInteiro("Vorn", "Nome", 5), 5); // not a number
    EXPECT_TRUE(cfg.LerBool("Vorn", "Nome", true));
    EXPECT_FALSE(cfg.EhUsoInterno());
    EXPECT_FALSE(cfg.GetOpenFinanceHomologacao());
    EXPECT_FALSE(cfg.GetAtivarNexxera());
}

TEST_F(TnConfigTest, AmbienteVenceOArquivo) {
    VariavelAmbiente antigo("VORN_VORN_USARLCTOCTBANTIGO", "0");
    VariavelAmbiente limite("VORN_VORN_LIMITE", " 300 ");
    VariavelAmbiente url("VORN_OPEN_FINANCE_URL", "https://producao");
    // OpenFinance without the space is a different section from Open Finance, so its variable name
    // has no underscore in the middle.
    VariavelAmbiente homolog("VORN_OPENFINANCE_HOMOLOGACAO", "true");
    VariavelAmbiente ruim("VORN_VORN_NOME", "");
    TnConfig cfg(arquivo);
    EXPECT_FALSE(cfg.UsarLctoCtbAntigo());
    EXPECT_EQ(cfg.LerInteiro("Vorn", "Limite", 5), 300);
    EXPECT_EQ(cfg.LerString("Open Finance", "Url"), "https://producao");
    EXPECT_TRUE(cfg.GetOpenFinanceHomologacao());
    // An empty variable is still an override.
    EXPECT_EQ(cfg.LerString("Vorn", "Nome", "padrão"), "");
    {
        VariavelAmbiente invalido("VORN_VORN_LIMITE", "muito");
        // An unreadable variable still hides the file: the result is the default 5, not the 120
        // from vorn.ini.
        EXPECT_EQ(cfg.LerInteiro("Vorn", "Limite", 5), 5);
    }
}

TEST_F(TnConfigTest, SegredosSoDoArquivoDeSegredos) {
    TnConfig cfg(arquivo);
    EXPECT_EQ(cfg.LerSegredo("openfinance", "CLIENTSECRET"), "s3cr3t");
    // The settings file is not a place for secrets, nor the secrets file for settings.
    EXPECT_EQ(cfg.LerSegredo("Vorn", "Senha"), "");
    EXPECT_EQ(cfg.LerString("OpenFinance", "ClientSecret", "padrão"), "padrão");
    EXPECT_EQ(cfg.LerSegredo("OpenFinance", "Falta"), "");

    // Set after cfg was built and had already returned the file's secret, so the environment must
    // be consulted on each read.
    VariavelAmbiente ambiente("VORN_OPENFINANCE_CLIENTSECRET", "do-ambiente");
    EXPECT_EQ(cfg.LerSegredo("OpenFinance", "ClientSecret"), "do-ambiente");
}

TEST_F(TnConfigTest, SessaoLeDaPastaDeDados) {
    // Points the data folder to the temporary one before the session exists; the session then
    // finds both files with no path given.
    teste::PastaDadosTeste dados(pasta.Caminho());
    auto s = teste::NovaSessao();
    EXPECT_EQ(s->Config().Arquivo(), pasta.Caminho() / "vorn.ini");
    EXPECT_TRUE(s->Config().UsarLctoCtbAntigo());
    EXPECT_EQ(s->Config().LerSegredo("OpenFinance", "ClientSecret"), "s3cr3t");
}

} // namespace
} // namespace fw
