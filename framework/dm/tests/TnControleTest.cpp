// The control tree of the form model: names, search, removal, notifications and the JSON the client reads.

#include "framework/dm/TnControle.h"
#include "framework/base/Erros.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using namespace tipo_controle;

TEST(TnControleTest, AchaNaSubarvoreIgnorandoCaixaERemoveComNotificacao) {
    TnControle raiz("Form", "frmTeste");
    std::vector<std::string> avisos;
    raiz.SetObservador([&](TnControle& c, OperacaoControle op) {
        avisos.push_back((op == OperacaoControle::Inserido ? "+" : "-") + c.Nome());
    });
    auto& painel = raiz.Criar<TnControle>(Panel, "pnlDados");
    auto& edit = painel.Criar<TnControle>(Edit, "edtNome");
    painel.Criar<TnControle>(Label, ""); // unnamed: allowed, not findable

    EXPECT_EQ(raiz.Achar("EDTNOME"), &edit);
    EXPECT_EQ(painel.Achar("edtnome"), &edit);
    EXPECT_EQ(raiz.Achar("frmteste"), &raiz);
    EXPECT_EQ(raiz.Achar("nada"), nullptr);
    EXPECT_EQ(raiz.Achar(""), nullptr);
    EXPECT_EQ(edit.Pai(), &painel);

    // A name already in the tree, also one deep in the subtree being added.
    EXPECT_THROW(painel.Criar<TnControle>(Memo, "EdtNome"), ENError);
    auto grupo = std::make_unique<TnControle>(GroupBox, "gbOutro");
    grupo->Criar<TnControle>(Edit, "PNLDADOS");
    EXPECT_THROW(raiz.Adicionar(std::move(grupo)), ENError);
    EXPECT_EQ(painel.QtdFilhos(), 2u);

    auto removido = raiz.Remover("EDTNOME");
    ASSERT_NE(removido, nullptr);
    EXPECT_EQ(removido.get(), &edit);
    EXPECT_EQ(removido->Pai(), nullptr);
    EXPECT_EQ(raiz.Achar("edtNome"), nullptr);
    EXPECT_EQ(raiz.Remover("edtNome"), nullptr);
    EXPECT_EQ(raiz.Remover("frmTeste"), nullptr); // not itself
    // The name is free again.
    raiz.Criar<TnControle>(Edit, "edtNome");

    EXPECT_EQ(avisos, (std::vector<std::string>{"+pnlDados", "+edtNome", "+", "-edtNome", "+edtNome"}));
}

TEST(TnControleTest, JsonTrazSoOQueFoiDefinido) {
    TnControle painel(Panel, "pnl");
    auto& edit = painel.Criar<TnControle>(Edit, "edtValor");
    EXPECT_EQ(edit.ParaJson(), (nlohmann::json{{"tipo", "Edit"}, {"nome", "edtValor"}}));
    // Defaults read back without being set.
    EXPECT_TRUE(edit.Visible());
    EXPECT_TRUE(edit.Enabled());
    EXPECT_EQ(edit.TabOrder(), -1);
    EXPECT_FALSE(edit.TemCor());

    edit.SetCaption("Valor");
    edit.SetVisible(true); // set, even to the default, is sent
    edit.SetRequerido(true);
    edit.SetValor(Variant(Decimal::Parse("12.50")));
    edit.SetCor(0x12AB0F);
    edit.SetFonteNegrito(true);
    edit.SetBounds(8, 16, 120, 21);
    edit.SetTabOrder(0);
    edit.SetItem("VALORMINIMO");
    edit.SetCampo("VALOR"); // binding to a field clears the item
    EXPECT_EQ(edit.Item(), "");

    const nlohmann::json esperado{
        {"tipo", "Edit"}, {"nome", "edtValor"}, {"caption", "Valor"}, {"visivel", true}, {"requerido", true},
        {"valor", 12.5},  {"cor", "#12AB0F"},   {"negrito", true},    {"left", 8},       {"top", 16},
        {"width", 120},   {"height", 21},       {"tabOrder", 0},      {"campo", "VALOR"}};
    EXPECT_EQ(edit.ParaJson(), esperado);
    EXPECT_EQ(painel.ParaJson()["filhos"], nlohmann::json::array({esperado}));
    EXPECT_EQ(CorParaTexto(0x0000FF), "#0000FF");
}

} // namespace
} // namespace fw
