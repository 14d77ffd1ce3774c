/*
 * Checks the settings kept per user in INI files, under a folder named after the user's code. The
 * user comes from the current session, so changing the scope changes the file that is read.
 * LerParamModulo and GravarParamModulo use Vorn.ini with the module name as section, while
 * CriarINIModuloCfg opens a file named after the module it is given.
 */
#include "framework/session/ModuloCfg.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace fw {
namespace {

class ModuloCfgTest : public ::testing::Test {
protected:
    std::unique_ptr<Sessao> SessaoDoUsuario(std::int64_t codigo) {
        auto s = teste::NovaSessao();
        s->GetUsuario().codigo = codigo;
        return s;
    }

    // Declared before dados, which takes its path on construction.
    teste::PastaTemporaria pasta;
    teste::PastaDadosTeste dados{pasta.Caminho()};
};

TEST_F(ModuloCfgTest, CadaUsuarioVeSoOsSeusValores) {
    auto ana = SessaoDoUsuario(1);
    auto bia = SessaoDoUsuario(2);
    {
        EscopoSessao escopo(*ana);
        GravarParamModulo("TnDMLctoCtb", "UltimaEmpresa", "12");
        EXPECT_EQ(LerParamModulo("TNDMLCTOCTB", "ultimaempresa"), "12");
    }
    {
        EscopoSessao escopo(*bia);
        EXPECT_EQ(LerParamModulo("TnDMLctoCtb", "UltimaEmpresa", "nenhuma"), "nenhuma");
        // Same section and key in another case, but under user 2; the value 12 of user 1 must
        // survive it.
        GravarParamModulo("tndmlctoctb", "ULTIMAEMPRESA", "7");
    }
    EscopoSessao escopo(*ana);
    EXPECT_EQ(LerParamModulo("TnDMLctoCtb", "UltimaEmpresa"), "12");

    const auto arquivoAna = pasta.Caminho() / "usuarios" / "1" / "Vorn.ini";
    // Compares the whole file, so the spelling used when writing must be kept and nothing else
    // added.
    EXPECT_EQ(teste::PastaTemporaria::Ler(arquivoAna), "[TnDMLctoCtb]\nUltimaEmpresa=12\n");
    EXPECT_TRUE(std::filesystem::exists(pasta.Caminho() / "usuarios" / "2" / "Vorn.ini"));
}

TEST_F(ModuloCfgTest, ArquivoDeOutroModuloFicaNaPastaDoUsuario) {
    auto s = SessaoDoUsuario(5);
    EscopoSessao escopo(*s);
    auto ini = CriarINIModuloCfg("Tirun");
    EXPECT_EQ(ini.Arquivo(), pasta.Caminho() / "usuarios" / "5" / "Tirun.ini");
    ini.GravarString("Tela", "Largura", "800");
    ini.Salvar();
    // A second object opens the file again, so the value is found only because Salvar ran before.
    EXPECT_EQ(CriarINIModuloCfg("Tirun").LerString("tela", "largura"), "800");
    EXPECT_EQ(LerParamModulo("Tela", "Largura"), ""); // another module's file

    // A module name cannot leave the user's folder.
    for (const std::string nome : {"../../segredos", "/etc/passwd", "..\\x"}) {
        const auto arquivo = CriarINIModuloCfg(nome).Arquivo();
        // Only the folder is compared; what the file ends up being called is left open.
        EXPECT_EQ(arquivo.parent_path(), pasta.Caminho() / "usuarios" / "5") << nome;
    }
}

TEST_F(ModuloCfgTest, GravaSoQuandoOArquivoMuda) {
    auto s = SessaoDoUsuario(3);
    EscopoSessao escopo(*s);
    const auto arquivo = pasta.Caminho() / "usuarios" / "3" / "Vorn.ini";
    const auto apagar = [](std::string_view secao) {
        AlterarINIModuloCfg("Vorn", [&](IniFile& ini) { ini.ApagarSecao(secao); });
    };

    // Nothing changes when the section is missing, so the call must not even create the file.
    apagar("TnDMLctoCtb");
    EXPECT_FALSE(std::filesystem::exists(arquivo));

    GravarParamModulo("TnDMLctoCtb", "UltimaEmpresa", "12");
    GravarParamModulo("Outra", "Chave", "1");
    // The file time is moved back one hour so that a rewrite shows as a different time, even if
    // the clock is coarse and the steps run within the same tick.
    const auto antiga = std::filesystem::last_write_time(arquivo) - std::chrono::hours(1);
    std::filesystem::last_write_time(arquivo, antiga);
    apagar("SemEssaSecao");
    EXPECT_EQ(std::filesystem::last_write_time(arquivo), antiga);

    // This section does exist, in another case, so the file is rewritten and keeps only the other
    // section.
    apagar("tndmlctoctb");
    EXPECT_NE(std::filesystem::last_write_time(arquivo), antiga);
    EXPECT_EQ(teste::PastaTemporaria::Ler(arquivo), "[Outra]\nChave=1\n");
}

TEST_F(ModuloCfgTest, SemSessaoFalha) {
    EXPECT_THROW(CriarINIModuloCfg("Vorn"), ENError);
    EXPECT_THROW(LerParamModulo("A", "B"), ENError);
}

} // namespace
} // namespace fw
