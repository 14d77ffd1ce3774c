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
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Estilos = std::vector<std::string>;

// A company on a chart of its own (two titles, two analytic accounts with entries) and a standard chart.
void PrepararEmpresaTrocaPlanoTela(fw::Conexao& con, int empresa, int padrao) {
    const auto Exec = [&](std::string_view sql, std::vector<Variant> v) {
        v.insert(v.begin(), Variant(empresa));
        con.ExecuteDirect(sql, v);
    };
    Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, 'Alfa')", {});
    Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (:e, 1, 'Matriz')", {});
    Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA) VALUES (:e)", {});
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAFINAL) VALUES (:p, 'Padrão', "
        "99999)",
        {Variant(padrao)});
    for (const auto& [c, t, k, d] : std::vector<std::tuple<int, int, const char*, const char*>>{
             {100, 1, "1", "ATIVO"}, {110, 2, "1.01", "CAIXA"}, {120, 2, "1.02", "BANCOS"}})
        con.ExecuteDirect(
            "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (:p, :c, :t, :k, :d)",
            {Variant(padrao), c, t, k, d});
    for (const auto& [c, t, k, d] :
         std::vector<std::tuple<int, int, const char*, const char*>>{{1, 1, "1", "Ativo"},
                                                                     {11, 2, "1.01", "Caixa"},
                                                                     {12, 2, "1.02", "Banco X"},
                                                                     {2, 1, "2", "Passivo"}})
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(:e, "
             ":c, :t, :k, :d)",
             {c, t, k, d});
    Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (:e, 1, 1, :d, 11, 12, 'LN', 100)",
         {fw::Data{2024, 3, 5}});
}

class TrocaPlanoTelaTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::DefinirPastaDados(banco.Pasta() / "dados");
        PrepararEmpresaTrocaPlanoTela(con, 1, 5);
    }

    // The style the screen names for each row of the grid, in grid order ("" for none).
    Estilos EstilosDasLinhas() {
        const auto* grade = fw::TelaResultadoDo(p)->Grade("cdsPlanoEspec");
        const auto json = grade->LinhasJson(0, 100);
        Estilos r;
        for (const auto& linha : json["linhas"])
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
    EXPECT_EQ(acao->Caption(), "Configurar Grade");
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

// The relation grid's rows reach the browser with the styles its screen paints, never as an edit state (the
// browser took them for changed, new and to-be-deleted rows, and a save after the check sent the flagged
// rows as deletions, which the grid refuses).
TEST(TrocaPlanoTelaWebTest, EstilosDaTelaNaGrade) {
    fw::teste::ServidorWebTeste servidor;
    // A swap of an earlier test kept the company's relation file: the run would ask whether to take it.
    std::filesystem::remove_all(fw::PegarPastaDados() / "temp" / "TrocaPlano" / "Empresa_78");
    {
        auto con = servidor.Banco().Conectar();
        PrepararEmpresaTrocaPlanoTela(*con, 78, 78);
    }
    auto cliente = servidor.ClienteAdministrador();
    const auto job =
        cliente.RodarAteConcluir("TVornDPTrocaPlano", {{"pCodigoEmpresa", "78"}, {"pCodigoPadrao", "78"}});
    const auto rota = "/api/jobs/" + job + "/results/cdsPlanoEspec";
    const auto pagina = cliente.Get(rota + "?limit=1000");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    ASSERT_TRUE(pagina.json.contains("estilos")) << pagina.corpo;
    EXPECT_EQ(pagina.json["estilos"], nlohmann::json::array({"Total", "Alerta", "Alerta", "Total"}));
    EXPECT_EQ(pagina.json["edicao"]["estilos"], nlohmann::json::array()) << pagina.corpo;
    const auto verificado = cliente.Post(
        rota + "/save", {{"acao", "nActAuditarRelacionamento"}, {"linhas", nlohmann::json::array()}});
    ASSERT_EQ(verificado.status, 200) << verificado.corpo;
    ASSERT_TRUE(verificado.json["pagina"].contains("estilos")) << verificado.corpo;
    EXPECT_EQ(verificado.json["pagina"]["estilos"],
              nlohmann::json::array({"Total", "AlertaSintetico", "AlertaSintetico", "Total"}));
    EXPECT_EQ(verificado.json["pagina"]["edicao"]["estilos"], nlohmann::json::array());
    const auto salvo = cliente.Post(
        rota + "/save",
        {{"acao", "Salvarconfiguraes1"},
         {"linhas", nlohmann::json::array({{{"linha", 1}, {"valores", {{"NovaContaCtb", 110}}}}})}});
    EXPECT_EQ(salvo.status, 200) << salvo.corpo;
}

} // namespace
} // namespace vorn
