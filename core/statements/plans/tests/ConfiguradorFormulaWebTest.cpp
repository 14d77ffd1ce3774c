// The formula configurator over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the function cell looks
// its value up among the functions of its row's plan and line, and the coded columns carry their captions.

#include "framework/db/Conexao.h"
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

} // namespace
} // namespace vorn
