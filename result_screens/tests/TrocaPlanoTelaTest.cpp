// The chart swap's relation screen over the swap process: named by the process, its columns fitted once the
// process has filled the grid, and each row painted by its style as the suggestions and the check of
// unrelated accounts change it. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Arquivos.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Estilos = std::vector<std::string>;

class TrocaPlanoTelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DefinirPastaDados(banco.Pasta() / "dados");
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 1, 'Matriz')");
        Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (1)");
        Exec("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL) VALUES (5, 'Padrão', 99999)");
        for (const auto& [c, t, k, d] : std::vector<std::tuple<int, int, const char*, const char*>>{
                 {100, 1, "1", "ATIVO"}, {110, 2, "1.01", "CAIXA"}, {120, 2, "1.02", "BANCOS"}})
            Exec("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES (5, :c, :t, :k, :d)",
                 {c, t, k, d});
        for (const auto& [c, t, k, d] :
             std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "1", "Ativo"},
                                                                         {11, 2, "1.01", "Caixa"},
                                                                         {12, 2, "1.02", "Banco X"},
                                                                         {2, 1, "2", "Passivo"}})
            Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                 "VALUES "
                 "(1, :c, :t, :k, :d)",
                 {c, t, k, d});
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (1, 1, 1, :d, 11, 12, 'LN', 100)",
             {fw::Data{2024, 3, 5}});
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }

    // The style the screen names for each row of the grid, in grid order ("" for none).
    Estilos EstilosDasLinhas() {
        const auto* grade = fw::TelaResultadoDo(p)->Grade("cdsPlanoEspec");
        Estilos r;
        for (const auto& linha : grade->LinhasJson(0, 100)["linhas"])
            r.push_back(linha.value("estilo", std::string()));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::TnDMPowerParam& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPTrocaPlano", nullptr, "Tela");
};

// Titles bold, analytic accounts without a new account in red; a suggested relation plain; an account the
// check found unrelated under a title without relation in the alert of a summary. The columns are fitted
// only once the process has filled the grid.
TEST_F(TrocaPlanoTelaTest, EstilosDasLinhasEColunasAjustadas) {
    EXPECT_EQ(p.GetFormClass(), "TVornFPTrocaPlano");
    ASSERT_NE(fw::PrepararTelaResultado(p), nullptr);
    const auto* acao = p.FindAction("actConfigurarCxGrid");
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->Caption(), "actConfigurarCxGrid");
    EXPECT_FALSE(fw::TelaResultadoDo(p)->Declaracao()["grade"].value("autoWidth", false));

    p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pCodigoPadrao", "5"}});
    p.Executar();
    ASSERT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaTexto();
    EXPECT_TRUE(fw::TelaResultadoDo(p)->Declaracao()["grade"].value("autoWidth", false));
    EXPECT_EQ(p.Resultado("cdsPlanoEspec").RecordCount(), 4);

    const std::vector<std::pair<const char*, Estilos>> passos{
        {"", {"Total", "Alerta", "Alerta", "Total"}},
        {"nActSugerirRelacionamento", {"Total", "", "Alerta", "Total"}},
        {"nActAuditarRelacionamento", {"Total", "", "AlertaSintetico", "Total"}},
    };
    for (const auto& [acaoPasso, esperado] : passos) {
        SCOPED_TRACE(acaoPasso);
        if (*acaoPasso) ASSERT_TRUE(p.ExecutarAction(acaoPasso));
        EXPECT_EQ(EstilosDasLinhas(), esperado);
    }
}

} // namespace
} // namespace vorn
