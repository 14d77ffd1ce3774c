// The cash-flow formula manager over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: opened from the plan
// header, its balances computed, its document downloaded from the opening.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

class GerenciadorFormulasDFCWebTest : public ::testing::Test {
protected:
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

// The formula manager opened from the plan header publishes the plan's document with "Calcular Saldos"; the
// opening then carries its heading and serves it as PDF and XLSX.
TEST_F(GerenciadorFormulasDFCWebTest, DocumentoBaixadoAposCalcularSaldos) {
    {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect(
            "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
            "(902, 'DFC Web', '9', 4)");
        con->ExecuteDirect(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, "
            "IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (902, 10, 1, '1', "
            "'Caixa Gerado', 1, -1, 2, 1, 1, 1, '0', '0')");
        // The plan is the selected company's direct cash flow, as the generator reads it.
        con->ExecuteDirect("DELETE FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1");
        con->ExecuteDirect("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, "
                           "NATURGRUPO4, CODIGODFCD) VALUES (1, 1, -1, -1, 1, 902)");
    }
    ASSERT_EQ(cliente_.Get("/api/screens/TVornDMCfgDRE").status, 200);
    auto r = cliente_.Post("/api/screens/TVornDMCfgDRE/actions/actGerenciarFormulasDFC",
                           {{"chave", {{"CODIGODRE", 902}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto abertura = "/api/openings/" + r.json["abrir"][0]["id"].get<std::string>();
    r = cliente_.Get(abertura);
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_FALSE(r.json["resultados"][0]["pagina"].contains("documento"));
    const auto exportar = [&](const std::string& componente, const std::string& formato) {
        return cliente_.Get(abertura + "/results/" + componente + "/export?formato=" + formato +
                            "&titulo=DFC%20Web");
    };
    // Listed, not computed yet: no document.
    EXPECT_EQ(exportar("curContaDemonstracao", "pdf").status, 404);

    r = cliente_.Post(abertura + "/actions/nActCalcularSaldo",
                      {{"resultado", "curContaDemonstracao"}, {"linha", 0}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto& bandas = r.json["processo"]["resultados"][0]["pagina"]["documento"]["bandas"];
    ASSERT_TRUE(bandas.is_array()) << r.corpo;
    EXPECT_NE(bandas.dump().find("DFC Web"), std::string::npos) << bandas.dump();

    fw::teste::PastaTemporaria pasta;
    const auto pdf = exportar("curContaDemonstracao", "pdf");
    ASSERT_EQ(pdf.status, 200) << pdf.corpo;
    EXPECT_NE(pdf.cabecalhos.find("Content-Disposition")->second.find("dfc-web.pdf"), std::string::npos);
    const auto paginas = fw::teste::PaginasPDF(pasta.Criar("dfc.pdf", pdf.corpo));
    ASSERT_FALSE(paginas.empty());
    EXPECT_NE(paginas[0].find("Caixa Gerado"), std::string::npos) << paginas[0];
    const auto xlsx = exportar("curContaDemonstracao", "xlsx");
    ASSERT_EQ(xlsx.status, 200) << xlsx.corpo;
    const auto celulas = fw::teste::CelulasXLSX(pasta.Criar("dfc.xlsx", xlsx.corpo));
    EXPECT_TRUE(std::any_of(celulas.begin(), celulas.end(),
                            [](const auto& c) { return c.second == "Caixa Gerado"; }));
    // Only the documents are served here, of the process's own results.
    EXPECT_EQ(exportar("curContaDemonstracao", "csv").status, 400);
    EXPECT_EQ(exportar("cdsNaoExiste", "pdf").status, 404);
}

} // namespace
} // namespace vorn
