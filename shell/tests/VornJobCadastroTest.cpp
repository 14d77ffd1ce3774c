// The standard job registrations follow every conversion the database commands run.

#include "shell/ComandoDb.h"
#include "shell/TnInserirOuAtualizarJobCadastroPadrao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vorn {
namespace {

TEST(VornJobCadastroTest, CadaConversaoRodaOCadastroPadrao) {
    fw::teste::BancoTeste banco;
    std::ostringstream saida;
    const int antes = TnInserirOuAtualizarJobCadastroPadrao::Execucoes();

    ASSERT_EQ(IniciarBanco(banco.Url(), saida), 0);
    EXPECT_EQ(TnInserirOuAtualizarJobCadastroPadrao::Execucoes(), antes + 1);
    // Nothing left to change in the schema: the registrations are still brought up to date.
    ASSERT_EQ(AtualizarBanco(banco.Url(), saida), 0);
    EXPECT_EQ(TnInserirOuAtualizarJobCadastroPadrao::Execucoes(), antes + 2);
}

} // namespace
} // namespace vorn
