#include "shell/ComandosRegistro.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(PapelClasseTest, PeloCodigoDepoisDoModulo) {
    const std::pair<std::string_view, std::string_view> casos[] = {
        {"TVornDMPlanoPadrao", "manutenção"},
        {"TNurexDCEmpresa", "consulta"},
        {"TFendoDPIntegracaoOlvarnCTB", "processo"},
        {"TVornFMLctoCtb", "formulário"},
        {"TVornFPBalancete", "formulário"},
        {"TVornFCConsulta", "formulário"},
        {"VornDMPlanoPadrao", "manutenção"}, // the registry's names without the leading T
        {"TVornDM2Teste", "outro"},
        {"TPraelFraMsgInfo", "outro"},
        {"TVornSSplash", "outro"},
        {"TVornDM", "outro"},
        {"TVornXYPlano", "outro"},
        {"", "outro"},
    };
    for (const auto& [nome, papel] : casos)
        EXPECT_EQ(PapelClasse(nome), papel) << nome;
}

} // namespace
} // namespace vorn
