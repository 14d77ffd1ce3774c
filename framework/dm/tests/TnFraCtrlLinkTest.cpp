// Lookup editors: the extra filter joined to the lookup's condition, and what the client is told.

#include "framework/dm/TnFraCtrlLink.h"
#include "framework/data/TnFieldDefinicao.h"
#include "framework/dm/TnFraCtrlDBHistorio.h"
#include "framework/dm/TnFraCtrlNDLink.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TnFraCtrlLinkTest, AplicarFiltroExtra) {
    struct Caso {
        const char* base;
        const char* extra;
        const char* esperado;
    };
    // Blank counts as empty on either side: spaces in the extra leave the base untouched, and a
    // blank base leaves just the extra, trimmed and in parentheses. A base on its own gets no
    // parentheses, since nothing is joined to it.
    for (const auto& c :
         {Caso{"A = 1", "", "A = 1"}, Caso{"A = 1", "   ", "A = 1"}, Caso{"", "B = 2", "(B = 2)"},
          Caso{"  ", " B = 2 ", "(B = 2)"}, Caso{"A = 1", "B = 2", "(A = 1) and (B = 2)"},
          // The base's "or" cannot swallow the extra condition.
          Caso{"A = 1 or A = 3", "B = 2 or B = 4", "(A = 1 or A = 3) and (B = 2 or B = 4)"},
          Caso{"", "", ""}}) {
        EXPECT_EQ(AplicarFiltroExtra(c.base, c.extra), c.esperado) << c.base << " | " << c.extra;
    }
}

TEST(TnFraCtrlLinkTest, FiltroExtraPerguntadoNaHoraEEstadoParaOCliente) {
    TnFraCtrlLink link("edtCONTA", "CODIGOCONTA");
    link.ConfigurarDeDefinicao(TnFieldDefinicao{.classeConsulta = "VornDCPlanoContas",
                                                .classeCadastro = "VornDMPlanoContas",
                                                .camposChave = "CODIGOEMPRESA;CODIGOCONTA",
                                                .camposLigacao = "CODIGOEMPRESA;CODIGOCONTA",
                                                .campoResultado = "DESCRCONTA"});
    EXPECT_EQ(link.Filtro("P.ATIVA = 1"), "P.ATIVA = 1");
    std::string tipo = "A";
    // The callback is kept and run at each Filtro call, not once here, so changing tipo from A to
    // S changes the next filter. It captures tipo by reference, so tipo must outlive those calls.
    link.SetFiltroExtra([&] { return "P.TIPO = '" + tipo + "'"; });
    EXPECT_EQ(link.Filtro("P.ATIVA = 1"), "(P.ATIVA = 1) and (P.TIPO = 'A')");
    tipo = "S";
    // Without an argument there is no base condition, and the extra one stands alone in its
    // parentheses.
    EXPECT_EQ(link.Filtro(), "(P.TIPO = 'S')");

    // The whole object is compared, so a key added to or dropped from ParaJson fails here. The
    // extra filter goes out as a flag; its SQL text is not sent.
    EXPECT_EQ(link.ParaJson(), (nlohmann::json{{"tipo", "Link"},
                                               {"nome", "edtCONTA"},
                                               {"campo", "CODIGOCONTA"},
                                               {"consulta",
                                                {{"classe", "VornDCPlanoContas"},
                                                 {"cadastro", "VornDMPlanoContas"},
                                                 {"camposChave", "CODIGOEMPRESA;CODIGOCONTA"},
                                                 {"camposLigacao", "CODIGOEMPRESA;CODIGOCONTA"},
                                                 {"campoResultado", "DESCRCONTA"},
                                                 {"filtroExtra", true}}}}));

    // Bound to a panel item; the history editor with its complement field.
    TnFraCtrlNDLink item("lnkEmpresa", "EMPRESA", "NurexDCEmpresa");
    item.SetValor(3);
    item.SetTextoResultado("Empresa 3");
    // The item editor is identified by item rather than campo, and the result text it sends is the
    // one set by hand above.
    const auto jsonItem = item.ParaJson();
    EXPECT_EQ(jsonItem["tipo"], "NDLink");
    EXPECT_EQ(jsonItem["item"], "EMPRESA");
    EXPECT_FALSE(jsonItem.contains("campo"));
    EXPECT_EQ(jsonItem["textoResultado"], "Empresa 3");

    TnFraCtrlDBHistorio historico("edtHIST", "CODIGOHISTCTB", "COMPLHIST", "VornDCHistoricoCtb");
    // The complement goes out as a second field name beside the code, while the lookup class sits
    // inside consulta as in the plain link.
    const auto jsonHist = historico.ParaJson();
    EXPECT_EQ(jsonHist["tipo"], "DBHistorio");
    EXPECT_EQ(jsonHist["campo"], "CODIGOHISTCTB");
    EXPECT_EQ(jsonHist["campoComplemento"], "COMPLHIST");
    EXPECT_EQ(jsonHist["consulta"]["classe"], "VornDCHistoricoCtb");
}

} // namespace
} // namespace fw
