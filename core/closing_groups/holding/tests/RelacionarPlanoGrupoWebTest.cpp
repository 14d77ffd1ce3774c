// The standard-chart relation over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: the group-account cell
// looks its value up in the group chart of its row, the account item of the panel in the standard chart
// chosen; the grid carries the close question, and the audit marks its rows and says why.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

constexpr const char* kProcessoRelacionarWeb = "/api/processes/TVornDPGrupoEmpresaRelacionarPlanoPadrao";

// Group chart 91 with accounts 10 "1", 11 "1.1" and 12 "1.1.01"; group chart 92 with account 13; standard
// chart 91 with accounts 100 "1" and 102 "1.1.01", standard chart 92 with account 500.
class RelacionarPlanoGrupoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect("INSERT INTO PLANOGRUPOEMPRESACFG (CODIGOPLANOGRUPOEMP, DESCRPLANOGRUPOEMP, "
                           "MASCCLASSIFPLANO) VALUES (91, 'Grupo Web', '9.9.99'), (92, 'Outro', '9.9.99')");
        con->ExecuteDirect("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP, "
                           "CLASSIFCONTA, DESCRCONTA, TIPOCONTA) VALUES (91, 10, '1', 'Ativo', 1), "
                           "(91, 11, '1.1', 'Circulante', 1), (91, 12, '1.1.01', 'Caixa', 2), "
                           "(92, 13, '1', 'Outro', 1)");
        con->ExecuteDirect("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, MASCGRUPO1) VALUES "
                           "(91, 'Padrão Web', '9.9.99'), (92, 'Outro', '9.9.99')");
        con->ExecuteDirect("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, CLASSIFCONTA, DESCRCONTA, "
                           "TIPOCONTA) VALUES (91, 100, '1', 'Ativo', 1), (91, 102, '1.1.01', 'Caixa', 2), "
                           "(92, 500, '1', 'Outro', 1)");
    }

    // The codes in column `campo` of a lookup page; an answer other than 200 is a failure.
    std::set<long long> Codigos(const std::string& caminho, const std::string& campo) {
        const auto r = cliente_.Get(caminho);
        EXPECT_EQ(r.status, 200) << caminho << ": " << r.corpo;
        std::set<long long> codigos;
        for (const auto& linha : r.json["linhas"])
            codigos.insert(linha[campo].get<long long>());
        return codigos;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(RelacionarPlanoGrupoWebTest, CelulaDaContaDoGrupoConsultaOPlanoDaLinha) {
    const auto job = cliente_.RodarAteConcluir(
        "TVornDPGrupoEmpresaRelacionarPlanoPadrao",
        {{"pCodigoPadrao", "91"}, {"pCodigoPlanoGrupoEmp", "91"}, {"pListar", "3"}});
    const std::string resultado = "/api/jobs/" + job + "/results/CdsPlanoPadrao";
    const auto pagina = cliente_.Get(resultado);
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    EXPECT_EQ(pagina.json["edicao"]["consultas"], nlohmann::json::array({"GrupoEmpCodigoConta"}));
    EXPECT_EQ(pagina.json["edicao"]["perguntaFechar"],
              "Existem alterações pendentes. Deseja gravar as mesmas?");
    // The row of account 102.
    std::size_t colunaConta = 0;
    for (std::size_t i = 0; i < pagina.json["campos"].size(); ++i)
        if (pagina.json["campos"][i]["nome"] == "ContaCtb") colunaConta = i;
    int linha = -1;
    for (std::size_t i = 0; i < pagina.json["linhas"].size(); ++i)
        if (pagina.json["linhas"][i][colunaConta] == 102) linha = static_cast<int>(i);
    ASSERT_GE(linha, 0);

    const auto consulta = resultado + "/lookup/GrupoEmpCodigoConta?linha=" + std::to_string(linha);
    EXPECT_EQ(Codigos(consulta, "CODIGOCONTAGRUPOEMP"), (std::set<long long>{10, 11, 12}));
    EXPECT_EQ(Codigos(consulta + "&texto=12", "CODIGOCONTAGRUPOEMP"), (std::set<long long>{12}));
    EXPECT_EQ(Codigos(consulta + "&texto=13", "CODIGOCONTAGRUPOEMP"), (std::set<long long>{}));
    // A part of the description, as a register's lookup takes it.
    EXPECT_EQ(Codigos(consulta + "&texto=circul", "CODIGOCONTAGRUPOEMP"), (std::set<long long>{11}));
    EXPECT_EQ(Codigos(consulta + "&texto=Outro", "CODIGOCONTAGRUPOEMP"), (std::set<long long>{}));
    EXPECT_EQ(Codigos(consulta + "&texto=12%20OR%201%3D1", "CODIGOCONTAGRUPOEMP"), (std::set<long long>{}));

    struct Caso {
        std::string caminho;
        int status;
    };
    const Caso recusas[] = {
        {resultado + "/lookup/ContaCtb?linha=0", 404},
        {resultado + "/lookup/GrupoEmpCodigoConta?linha=999", 400},
        {resultado + "/lookup/GrupoEmpCodigoConta?linha=-1", 400},
        {resultado + "/lookup/GrupoEmpCodigoConta", 400},
    };
    for (const auto& c : recusas)
        EXPECT_EQ(cliente_.Get(c.caminho).status, c.status) << c.caminho;
}

// The audit's red rows reach the browser as style 4 and its message as the action's message tree (the save's
// too); a pending change paints as changed whatever its kind, so a cleared account is saved, not taken for a
// row to delete.
TEST_F(RelacionarPlanoGrupoWebTest, AuditoriaMarcaAsLinhasEDizPorQue) {
    const auto job = cliente_.RodarAteConcluir(
        "TVornDPGrupoEmpresaRelacionarPlanoPadrao",
        {{"pCodigoPadrao", "91"}, {"pCodigoPlanoGrupoEmp", "91"}, {"pListar", "3"}});
    const std::string salvar = "/api/jobs/" + job + "/results/CdsPlanoPadrao/save";
    // The row of each account and its style, as the answer's page shows them.
    struct Pagina {
        std::map<long long, int> linha, estilo;
        std::vector<std::string> mensagens;
    };
    const auto enviar = [&](nlohmann::json corpo) {
        const auto r = cliente_.Post(salvar, corpo);
        EXPECT_EQ(r.status, 200) << r.corpo;
        Pagina p;
        const auto& pagina = r.json["pagina"];
        std::size_t coluna = 0;
        for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
            if (pagina["campos"][i]["nome"] == "ContaCtb") coluna = i;
        for (std::size_t i = 0; i < pagina["linhas"].size(); ++i) {
            const auto conta = pagina["linhas"][i][coluna].get<long long>();
            p.linha[conta] = static_cast<int>(i);
            p.estilo[conta] = pagina["edicao"]["estilos"][i].get<int>();
        }
        if (r.json.contains("arvoreMensagens"))
            for (const auto& no : r.json["arvoreMensagens"]["nos"])
                p.mensagens.push_back(no["texto"].get<std::string>());
        return p;
    };
    const auto relacionada = [&] {
        return fw::ExecutarSQL(*servidor_.Banco().Conectar(),
                               "SELECT COUNT(*) FROM PLANOGRUPOEMPRELACPADRAO WHERE CODIGOPADRAO = 91 AND "
                               "CONTACTBPADRAO = 102 AND CODIGOCONTAGRUPOEMP = 12")
            ->Valor(0, 0)
            .AsInt64();
    };
    const nlohmann::json auditar{{"acao", "nActAuditarRelacionamento"}};

    auto p = enviar(auditar);
    EXPECT_EQ(p.estilo, (std::map<long long, int>{{100, 0}, {102, 4}}));
    EXPECT_EQ(p.mensagens,
              std::vector<std::string>{"Efetue o relacionamento das contas destacadas em vermelho!"});

    auto corpo = auditar;
    corpo["linhas"] = {{{"linha", p.linha[102]}, {"valores", {{"GrupoEmpCodigoConta", 12}}}}};
    p = enviar(corpo);
    EXPECT_EQ(p.estilo, (std::map<long long, int>{{100, 0}, {102, 1}}));
    EXPECT_EQ(p.mensagens, std::vector<std::string>{"Todas as contas já possuem relacionamento!"});

    p = enviar(nlohmann::json::object());
    EXPECT_EQ(p.estilo, (std::map<long long, int>{{100, 0}, {102, 0}}));
    // The save reports what it did, as an action does.
    EXPECT_EQ(p.mensagens, std::vector<std::string>{"As alterações foram salvas com sucesso!"});
    EXPECT_EQ(relacionada(), 1);

    // Cleared: a pending delete of the relation, painted as a change; the save deletes it.
    corpo["linhas"] = {{{"linha", p.linha[102]}, {"valores", {{"GrupoEmpCodigoConta", nullptr}}}}};
    p = enviar(corpo);
    EXPECT_EQ(p.estilo, (std::map<long long, int>{{100, 0}, {102, 1}}));
    p = enviar(nlohmann::json::object());
    EXPECT_EQ(relacionada(), 0);
    EXPECT_EQ(enviar(auditar).estilo, (std::map<long long, int>{{100, 0}, {102, 4}}));
}

TEST_F(RelacionarPlanoGrupoWebTest, ContaDoPainelConsultaOPlanoPadraoEscolhido) {
    const auto contas = [&](const char* padrao) {
        const auto r =
            cliente_.Put(std::string(kProcessoRelacionarWeb) + "/params", {{"pCodigoPadrao", padrao}});
        EXPECT_EQ(r.status, 200) << r.corpo;
        return Codigos(std::string(kProcessoRelacionarWeb) + "/lookup/pContaCtb?limit=500", "CONTACTB");
    };
    EXPECT_EQ(contas("91"), (std::set<long long>{100, 102}));
    EXPECT_EQ(contas("92"), (std::set<long long>{500}));
}

} // namespace
} // namespace vorn
