/*
 * Checks the order in which the folder of module libraries is chosen: the option given, then the
 * configuration file, then a default place.
 */
#include "shell/ExecutarProjeto.h"

#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(PastaModulosTest, OpcaoDepoisConfiguracaoDepoisAoLadoDoPrograma) {
    fw::teste::PastaTemporaria pasta;
    const auto ini = pasta.Criar("vorn.ini", "[Vorn]\nPastaModulos=/opt/vorn/modulos\n");
    const fw::TnConfig configurado(ini);
    const fw::TnConfig vazio(pasta.Caminho() / "nenhum.ini");

    EXPECT_EQ(PastaModulos("outra", configurado).string(), "outra");
    EXPECT_EQ(PastaModulos("", configurado).string(), "/opt/vorn/modulos");
    // With neither option nor setting, the default ends in lib/modulos; what comes before depends
    // on the build.
    const auto padrao = PastaModulos("", vazio);
    EXPECT_EQ(padrao.filename().string(), "modulos");
    EXPECT_EQ(padrao.parent_path().filename().string(), "lib");
}

} // namespace
} // namespace vorn
