// The mark of fields being set by code.

#include "framework/dm/TnControleFieldsManutencaoTela.h"
#include "framework/dm/TnDM.h"
#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using Controle = TnControleFieldsManutencaoTela;

TEST(TnControleFieldsManutencaoTelaTest, MarcaDentroAninhaERestauraNoErro) {
    auto sessao = teste::NovaSessao();
    TnDM dm(*sessao);
    TnDM outro(*sessao);
    std::vector<bool> visto;

    EXPECT_FALSE(Controle::Controlando(dm));
    Controle::Controlar(dm, [&] {
        visto.push_back(Controle::Controlando(dm));
        // The mark belongs to one module: while dm is marked, outro is not.
        visto.push_back(Controle::Controlando(outro));
        // Leaving the inner call must restore the previous state, not clear it. If it simply set
        // the mark to false, the last entry of visto would be false.
        Controle::Controlar(dm, [&] { visto.push_back(Controle::Controlando(dm)); });
        visto.push_back(Controle::Controlando(dm)); // still inside the outer call
    });
    EXPECT_EQ(visto, (std::vector<bool>{true, false, true, true}));
    EXPECT_FALSE(Controle::Controlando(dm));

    // The exception crosses two nested calls and reaches the caller unchanged. Both levels must
    // undo their mark on the way out, or dm would stay marked for later edits.
    EXPECT_THROW(
        Controle::Controlar(dm, [&] { Controle::Controlar(dm, [] { throw std::runtime_error("falhou"); }); }),
        std::runtime_error);
    EXPECT_FALSE(Controle::Controlando(dm));
}

} // namespace
} // namespace fw
