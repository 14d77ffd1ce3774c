// The main window's menu, limited to what the user may run.

#include "framework/dm/TnFrmMenu.h"
#include "framework/session/tests/ApoioSessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Turns rights enforcement on for a user granted a single action, shows the form over a hand-built
// menu tree and checks what comes out: the filtered menu, two status panels and a shortcut made
// from an action name.
TEST(TnFrmMenuTest, MenuSoComAsAcoesPermitidasEStatus) {
    auto sessao = teste::NovaSessao();
    sessao->GetUsuario().nome = "Ana";
    sessao->GetPersonalizacao().SetNome("Escritório Modelo");
    sessao->Direitos().SetControlaDireitos(true);
    sessao->Direitos().Conceder("actConta");

    NoMenu raiz;
    NoMenu cadastros{.segmento = "10 Cadastros"};
    // actConta stays because it was granted and actRestrita drops out; actLivre needs no grant
    // because controlaDireito is false.
    cadastros.acoes = {{.caption = "Contas", .nome = "actConta"},
                       {.caption = "Restrita", .nome = "actRestrita"},
                       {.caption = "Livre", .nome = "actLivre", .controlaDireito = false}};
    NoMenu restrito{.segmento = "20 Fechamento"};
    // Without a grant for its only action, the whole branch disappears instead of leaving an empty
    // submenu.
    restrito.acoes = {{.caption = "Encerrar", .nome = "actEncerrar"}};
    raiz.filhos = {cadastros, restrito};

    TnFrmMenu form(*sessao, raiz);
    form.Mostrar();
    EXPECT_EQ(form.MenuPrincipal().ParaJson()["itens"], nlohmann::json::parse(R"([
        {"caption": "Cadastros", "itens": [{"caption": "Contas", "acao": "actConta"},
                                           {"caption": "Livre", "acao": "actLivre"}]}
    ])"));
    EXPECT_EQ(form.StatusPanel(0), "Ana");
    EXPECT_EQ(form.StatusPanel(1), "Escritório Modelo");

    // The lookup ignores case but yields the menu's own spelling, and the hint joins the captions
    // without the "10 " prefix.
    auto& atalho = form.CriarAtalho("ACTCONTA");
    EXPECT_EQ(atalho.Caption(), "Contas");
    EXPECT_EQ(atalho.NomeAcao(), "actConta");
    EXPECT_EQ(atalho.Hint(), "Cadastros > Contas");
    EXPECT_THROW(form.CriarAtalho("actNada"), ENError);
}

} // namespace
} // namespace fw
