/*
 * Checks how a page control keeps its tabs and detail tables. Names match regardless of case,
 * master and detail key lists must pair up, and a declared detail gets its tab on request. One
 * control serves the whole test, so the later checks count on the earlier declarations.
 */
#include "framework/dm/TnPageControl.h"
#include "framework/base/Erros.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TnPageControlTest, AbasEDetalhesDeclarados) {
    TnPageControl paginas("pgcDados");
    EXPECT_EQ(paginas.TabAtiva(), "");
    paginas.CriarTab("tsGeral", "Geral");
    paginas.CriarTab("tsFiscal", "Fiscal");
    EXPECT_EQ(paginas.TabAtiva(), "tsGeral");
    paginas.SetTabAtiva("TSFISCAL");
    EXPECT_EQ(paginas.TabAtiva(), "tsFiscal");
    EXPECT_THROW(paginas.SetTabAtiva("tsNada"), ENError);
    EXPECT_THROW(paginas.CriarTab("tsgeral", "x"), ENError);

    // The blank after ";" is dropped: the JSON check at the end expects "CHAVELCTOCTB" without it.
    const auto& info = paginas.AddInfoDetalhe("TVornDMLctoCtbItem", "CODIGOEMPRESA; CHAVELCTOCTB",
                                              "CODIGOEMPRESA;CHAVE", "tsItens", "Partidas");
    EXPECT_EQ(info.camposDetalhe, (std::vector<std::string>{"CODIGOEMPRESA", "CHAVE"}));
    // An empty detail list takes the master's field names, so CHAVE pairs with CHAVE.
    EXPECT_EQ(paginas.AddInfoDetalhe("TVornDMRateio", "CHAVE", "", "tsRateio", "Rateio").camposDetalhe,
              (std::vector<std::string>{"CHAVE"}));
    EXPECT_THROW(paginas.AddInfoDetalhe("TVornDMX", "A;B", "A", "tsX", "X"), ENError);
    EXPECT_THROW(paginas.AddInfoDetalhe("TVornDMX", "", "", "tsX", "X"), ENError);
    EXPECT_THROW(paginas.AddInfoDetalhe("TVornDMX", "A", "A", "TSITENS", "X"), ENError);

    auto& tab = paginas.CriarDetalheEmPage("tsitens");
    EXPECT_EQ(tab.Caption(), "Partidas");
    EXPECT_EQ(&paginas.CriarDetalheEmPage("tsItens"), &tab);
    EXPECT_THROW(paginas.CriarDetalheEmPage("tsNada"), ENError);
    // tsGeral, tsFiscal and tsItens: the second request reused the tab, and tsRateio was declared
    // but not requested.
    EXPECT_EQ(paginas.Tabs().size(), 3u);
    EXPECT_EQ(paginas.ParaJson()["detalhes"][0]["camposMestre"],
              (nlohmann::json{"CODIGOEMPRESA", "CHAVELCTOCTB"}));
}

} // namespace
} // namespace fw
