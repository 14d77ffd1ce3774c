// The formula configurator over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the function cell looks
// its value up among the functions of its row's plan and line, and the coded columns carry their captions.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

// Plan 91 with the formula line 6, "SALDOATUAL(10)-DEBITOHIST(11;3)", and the formula line 7.
class ConfiguradorFormulaWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect(
            "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
            "(91, 'DFC Web', '9', 4)");
        con->ExecuteDirect(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, "
            "TIPOCONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, "
            "IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR, FORMULACONTADRE) VALUES "
            "(91, 6, 1, '6', 'Fórmula', 3, -1, 2, 1, 1, 1, '0', '0', 'SALDOATUAL(10)-DEBITOHIST(11;3)'), "
            "(91, 7, 1, '7', 'Outra', 3, -1, 2, 1, 1, 1, '0', '0', NULL)");
    }

    // The values of column `campo` of a lookup page; an answer other than 200 is a failure.
    std::set<std::string> Valores(const std::string& caminho, const std::string& campo) {
        const auto r = cliente_.Get(caminho);
        EXPECT_EQ(r.status, 200) << caminho << ": " << r.corpo;
        std::set<std::string> valores;
        for (const auto& linha : r.json["linhas"])
            valores.insert(linha[campo].is_string() ? linha[campo].get<std::string>() : linha[campo].dump());
        return valores;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ConfiguradorFormulaWebTest, CelulaDaFuncaoConsultaAsFuncoesDaLinhaEOperadorMostraCaptions) {
    const auto job = cliente_.RodarAteConcluir("TVornDPDemonstrativoContaDFCCfgFormula",
                                               {{"pCodigoDRE", "91"}, {"pContaDRE", "6"}});
    const std::string resultado = "/api/jobs/" + job + "/results/nClientDataSet";
    const auto pagina = cliente_.Get(resultado);
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    ASSERT_EQ(pagina.json["linhas"].size(), 2u);
    // The save and the removal, also published as row actions, are offered once each.
    std::vector<std::string> acoes;
    for (const auto& a : pagina.json["edicao"]["acoes"])
        acoes.push_back(a["nome"].get<std::string>() + "=" + a["tipo"].get<std::string>());
    EXPECT_EQ(acoes, (std::vector<std::string>{"nActSalvarFormulas=salvar", "nActExcluir=excluir",
                                               "nActCancelar=grade", "nActNovaFuncao=grade"}));
    const auto& consultas = pagina.json["edicao"]["consultas"];
    EXPECT_NE(std::find(consultas.begin(), consultas.end(), "FORMULACONTADRE"), consultas.end()) << consultas;

    // The coded columns shown carry their value lists, captions first (the balance kind is hidden).
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> opcoes;
    for (const auto& campo : pagina.json["campos"])
        if (campo.contains("opcoes"))
            for (const auto& o : campo["opcoes"])
                opcoes[campo["nome"].get<std::string>()].emplace_back(o["caption"], o["valor"]);
    using Pares = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(opcoes["OPERADORCALCULO"],
              (Pares{{"Somar", "+"}, {"Diminuir", "-"}, {"Multiplicar", "*"}, {"Dividir", "/"}}));
    EXPECT_EQ(opcoes.size(), 1u);

    const auto consulta = resultado + "/lookup/FORMULACONTADRE?linha=1";
    const auto funcoes = Valores(consulta, "FORMULACONTADRE");
    EXPECT_EQ(funcoes.size(), 9u);
    EXPECT_TRUE(funcoes.count("SALDOATUAL") && funcoes.count("DEBITOHIST"));
    // Only the row's own plan and line.
    EXPECT_EQ(Valores(consulta, "CONTADRE"), (std::set<std::string>{"6"}));
    EXPECT_EQ(Valores(consulta, "CODIGODRE"), (std::set<std::string>{"91"}));
    // The text as a register's lookup takes it: the name itself or a part of the description.
    EXPECT_EQ(Valores(consulta + "&texto=SALDOATUAL", "FORMULACONTADRE"),
              (std::set<std::string>{"SALDOATUAL"}));
    EXPECT_EQ(Valores(consulta + "&texto=atual%20da", "FORMULACONTADRE"),
              (std::set<std::string>{"SALDOATUAL"}));
    EXPECT_EQ(Valores(consulta + "&texto=X'%20OR%20'1'%3D'1", "FORMULACONTADRE"), (std::set<std::string>{}));

    const std::pair<std::string, int> recusas[] = {
        {resultado + "/lookup/DESCRCONTADRE?linha=0", 404},
        {resultado + "/lookup/OPERADORCALCULO?linha=0", 404},
        {resultado + "/lookup/FORMULACONTADRE?linha=2", 400},
    };
    for (const auto& [caminho, status] : recusas)
        EXPECT_EQ(cliente_.Get(caminho).status, status) << caminho;
}

// The rules open from the plan's line list, in a tab of their own: the list offers the action on every row
// and runs it only on a formula line; the opened rules look their functions up and save as a job's result
// does.
TEST_F(ConfiguradorFormulaWebTest, RegrasAbertasDaListaDeLinhasEditadasNaAba) {
    servidor_.Banco().Conectar()->ExecuteDirect(
        "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, DESCRCONTADRE, TIPOCONTADRE, "
        "NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, CALCULARCONTADRE, IMPCONTADREREGIME, "
        "CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (91, 5, 1, '5', 'Título', 1, -1, 2, 1, 1, 1, '0', '0')");
    const auto formula = [this] {
        auto con = servidor_.Banco().Conectar();
        const auto rs =
            fw::ExecutarSQL(*con, "SELECT FORMULACONTADRE FROM DRE WHERE CODIGODRE = 91 AND CONTADRE = 6");
        return rs->Valor(0, 0).AsString();
    };
    const auto lista = cliente_.RodarAteConcluir("TVornDPDemonstrativoContaDFC",
                                                 {{"pCodigoDRE", "91"}, {"pTipoDemonstracao", "4"}});
    auto painel = cliente_.Get("/api/processes/TVornDPDemonstrativoContaDFC");
    ASSERT_EQ(painel.status, 200) << painel.corpo;
    bool oferecida = false;
    for (const auto& a : painel.json["acoesResultado"])
        oferecida = oferecida || (a["nome"] == "actConfiguradorFormula" && a["habilitado"] == true);
    EXPECT_TRUE(oferecida) << painel.json["acoesResultado"];
    // Lines in classification order: the title 5, then the formula lines 6 and 7.
    const auto acao = "/api/jobs/" + lista + "/actions/actConfiguradorFormula";
    auto titulo = cliente_.Post(acao, {{"resultado", "curContaDemonstracao"}, {"linha", 0}});
    EXPECT_EQ(titulo.status, 403) << titulo.corpo;
    EXPECT_EQ(titulo.json.value("message", ""), "\"Configurador Fórmula\" não está disponível nesta linha");
    auto aberta = cliente_.Post(acao, {{"resultado", "curContaDemonstracao"}, {"linha", 1}});
    ASSERT_EQ(aberta.status, 200) << aberta.corpo;
    ASSERT_EQ(aberta.json["abrir"].size(), 1u) << aberta.corpo;
    const auto base = "/api/openings/" + aberta.json["abrir"][0]["id"].get<std::string>();
    auto regras = cliente_.Get(base);
    ASSERT_EQ(regras.status, 200) << regras.corpo;
    auto& pagina = regras.json["resultados"][0]["pagina"];
    ASSERT_TRUE(pagina.contains("edicao")) << regras.corpo.substr(0, 2000);
    ASSERT_EQ(pagina["linhas"].size(), 2u);
    EXPECT_NE(std::find(pagina["edicao"]["consultas"].begin(), pagina["edicao"]["consultas"].end(),
                        "FORMULACONTADRE"),
              pagina["edicao"]["consultas"].end());
    const auto resultado = base + "/results/nClientDataSet";
    EXPECT_EQ(Valores(resultado + "/lookup/FORMULACONTADRE?linha=1&texto=MOVIMENTOHIST", "CONTADRE"),
              (std::set<std::string>{"6"}));

    // A plain function with the row's history is refused and nothing is written; a history one is saved.
    const auto trocar = [&](const char* funcao) {
        return cliente_.Post(resultado + "/save",
                             {{"linhas", {{{"linha", 1}, {"valores", {{"FORMULACONTADRE", funcao}}}}}}});
    };
    const auto recusada = trocar("MOVIMENTO");
    EXPECT_NE(recusada.status, 200);
    EXPECT_NE(recusada.corpo.find("sem uma fórmula do tipo Histórico"), std::string::npos) << recusada.corpo;
    EXPECT_EQ(formula(), "SALDOATUAL(10)-DEBITOHIST(11;3)");
    const auto salva = trocar("MOVIMENTOHIST");
    ASSERT_EQ(salva.status, 200) << salva.corpo;
    EXPECT_EQ(formula(), "SALDOATUAL(10)-MOVIMENTOHIST(11;3)");
    EXPECT_EQ(
        cliente_.Get("/api/openings/nao-existe/results/nClientDataSet/lookup/FORMULACONTADRE?linha=0").status,
        404);
}

} // namespace
} // namespace vorn
