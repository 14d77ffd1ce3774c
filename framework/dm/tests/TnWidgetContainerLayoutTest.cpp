/*
 * Checks a widget panel whose items are created on first use and found by name regardless of case,
 * as are the keys of their values. Creating a card under an existing name replaces it, and the
 * JSON shows the result.
 */
#include "framework/dm/TnWidgetContainerLayout.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TnWidgetContainerLayoutTest, ItensPorNomeECartoesDeValor) {
    TnWidgetContainerLayout painel("wclResumo");
    painel.Item("saldo").SetDef("Title", "Saldo").SetDef("Value", "1.234,56");
    painel.Item("SALDO").SetDef("value", "2.000,00"); // same item, same key
    auto& card = painel.CriarValueCard("lctos", "Lançamentos", "12");
    card.SetCor(0x2E7D32);
    painel.CriarValueCard("LCTOS", "Lançamentos", "13"); // replaces

    ASSERT_EQ(painel.Itens().size(), 2u);
    EXPECT_EQ(painel.Item("saldo").Def("VALUE"), "2.000,00");
    EXPECT_EQ(painel.Item("saldo").Def("Subtitle"), "");
    // The updated item keeps its first spellings, "saldo" and "Value", while the replaced card
    // takes the new "LCTOS".
    EXPECT_EQ(painel.ParaJson()["itens"], nlohmann::json::parse(R"([
                  {"nome": "saldo", "tipo": "Widget", "defs": {"Title": "Saldo", "Value": "2.000,00"}},
                  {"nome": "LCTOS", "tipo": "ValueCard", "defs": {"Title": "Lançamentos", "Value": "13"}}
              ])"));
    painel.RemoverItem("Saldo");
    // AcharItem gives null for a missing name, where Item would create it again.
    EXPECT_EQ(painel.AcharItem("saldo"), nullptr);
}

} // namespace
} // namespace fw
