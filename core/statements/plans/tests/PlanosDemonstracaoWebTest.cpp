// The statement plans over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL: a result line saved without
// items makes reading the lines ask the notice of the missing items as a question the browser answers, and
// the read goes on with the answer; an item added to the line ends the notice. The plan header's structure
// and formula actions run on the plan picked, for their kinds only, the formula manager opening in the
// browser. "Duplicar Plano" of the line screen opens its process for the user to fill and run.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/siblings/AcessoUsuario.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

constexpr const char* kTelaPlanosWeb = "/api/screens/TVornDMDRE";
// {"DREContaResultadoSemFormula": 0}, as the browser sends it in the query.
constexpr const char* kRespostaPlanosWeb = "respostas=%7B%22DREContaResultadoSemFormula%22%3A0%7D";

// Plan 901 (a DRE) with its normal line 10; plan 902 a direct cash flow.
class PlanosDemonstracaoWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect(
            "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
            "(901, 'DRE Web', '9', 1), (902, 'DFC Web', '9', 4)");
        con->ExecuteDirect(
            "INSERT INTO DRE (CODIGODRE, CONTADRE, TIPOCLASSIFDRE, CLASSIFCONTADRE, "
            "DESCRCONTADRE, TIPOCONTADRE, NATUREZACONTADRE, TIPOSALDOCONTACTB, IMPRIMIRCONTADRE, "
            "CALCULARCONTADRE, IMPCONTADREREGIME, CONTASPEDSUBTOTAL, SALDOANTERIOR) VALUES (901, "
            "10, 1, '1', 'Receita', 1, -1, 2, 1, 1, 1, '0', '0')");
    }

    void Preencher(const std::string& tela, const nlohmann::json& campos) {
        for (const auto& [campo, valor] : campos.items()) {
            const auto r = cliente_.Put(tela + "/fields/" + campo, {{"valor", valor}});
            ASSERT_EQ(r.status, 200) << campo << ": " << r.corpo;
        }
    }

    long long LinhasDoPlano(int plano) {
        auto con = servidor_.Banco().Conectar();
        return fw::ExecutarSQL(*con, "SELECT COUNT(*) FROM DRE WHERE CODIGODRE = :pPlano",
                               {fw::Variant(plano)})
            ->Valor(0, 0)
            .AsInt64();
    }

    // The opening "Duplicar Plano" asks for, as the client reads it.
    std::string AbrirDuplicarPlano(ClienteWeb& cliente) {
        const std::string tela = kTelaPlanosWeb;
        EXPECT_EQ(cliente.Get(tela).status, 200);
        const auto r = cliente.Post(tela + "/actions/actDuplicarPlanoDRE");
        EXPECT_EQ(r.status, 200) << r.corpo;
        if (r.json["abrir"].size() != 1U) {
            ADD_FAILURE() << r.corpo;
            return {};
        }
        EXPECT_EQ(r.json["abrir"][0]["tipo"], "processo");
        return "/api/openings/" + r.json["abrir"][0]["id"].get<std::string>();
    }

    long long Itens() {
        auto con = servidor_.Banco().Conectar();
        return fw::ExecutarSQL(*con,
                               "SELECT COUNT(*) FROM DREDETALHE WHERE CODIGODRE = 901 AND CONTADRE = 81")
            ->Valor(0, 0)
            .AsInt64();
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(PlanosDemonstracaoWebTest, LinhaDeResultadoSemItensAvisaNaLeituraEOItemEGravado) {
    const std::string tela = kTelaPlanosWeb;
    ASSERT_EQ(cliente_.Post(tela + "/insert").status, 200);
    Preencher(tela, {{"CODIGODRE", 901},
                     {"CONTADRE", 81},
                     {"CLASSIFCONTADRE", "9"},
                     {"DESCRCONTADRE", "Resultado antes dos tributos"},
                     {"TIPOCONTADRE", 2}});
    auto r = cliente_.Post(tela + "/post");
    ASSERT_EQ(r.status, 200) << r.corpo;

    // Reading the grid leaves the new line: the notice comes as the call's question.
    r = cliente_.Get(tela + "/rows?limit=100");
    ASSERT_EQ(r.status, 409) << r.corpo;
    EXPECT_EQ(r.json["question"]["id"], "DREContaResultadoSemFormula");
    EXPECT_EQ(r.json["question"]["botoes"], nlohmann::json::array({"Ok"}));
    EXPECT_NE(r.json["question"]["texto"].get<std::string>().find("Fórmula de Cálculo"), std::string::npos);
    r = cliente_.Get(tela + "/rows?limit=100&" + kRespostaPlanosWeb);
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["total"], 2);
    // A malformed answer is the caller's error.
    EXPECT_EQ(cliente_.Get(tela + "/rows?limit=1&respostas=%5B0%5D").status, 400);

    // The line picked again, its item added and saved.
    r = cliente_.Get(tela + "/rows?limit=1&CODIGODRE=901&CONTADRE=81&" + kRespostaPlanosWeb);
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto itens = tela + "/details/TVornDMDREDetalhe";
    r = cliente_.Post(itens + "/insert");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["registro"]["CONTADRE"], 81);
    Preencher(itens, {{"CONTADRECALC", 10}, {"OPERACAO", 1}});
    r = cliente_.Post(itens + "/post");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(Itens(), 1);

    // With its item the line asks nothing any more.
    r = cliente_.Get(tela + "/rows?limit=100");
    EXPECT_EQ(r.status, 200) << r.corpo;
}

TEST_F(PlanosDemonstracaoWebTest, AcoesDoCabecalhoAbremOProcessoNoPlanoEscolhidoSoDoSeuTipo) {
    const std::string tela = "/api/screens/TVornDMCfgDRE";
    ASSERT_EQ(cliente_.Get(tela).status, 200);
    struct Caso {
        const char* acao;
        int plano;
        const char* resultado;
        int linhas;
    };
    // The structure's process lives in the result screens' library: its opening is a browser test.
    for (const auto& c : {Caso{"actGerenciarFormulasDFC", 902, "curContaDemonstracao", 0}}) {
        auto r = cliente_.Post(tela + "/actions/" + c.acao, {{"chave", {{"CODIGODRE", c.plano}}}});
        ASSERT_EQ(r.status, 200) << c.acao << ": " << r.corpo;
        ASSERT_EQ(r.json["abrir"].size(), 1U) << r.corpo;
        EXPECT_EQ(r.json["abrir"][0]["tipo"], "processo");
        r = cliente_.Get("/api/openings/" + r.json["abrir"][0]["id"].get<std::string>());
        ASSERT_EQ(r.status, 200) << r.corpo;
        ASSERT_EQ(r.json["resultados"].size(), 1U) << r.corpo;
        EXPECT_EQ(r.json["resultados"][0]["nome"], c.resultado);
        EXPECT_EQ(r.json["resultados"][0]["pagina"]["total"], c.linhas) << c.acao;
    }
    // Each on the other's plan: refused, nothing opened.
    for (const auto& [acao, plano] :
         {std::pair{"actConsultarEstruturaDRE", 902}, {"actGerenciarFormulasDFC", 901}}) {
        const auto r = cliente_.Post(tela + "/actions/" + acao, {{"chave", {{"CODIGODRE", plano}}}});
        EXPECT_EQ(r.status, 422) << acao << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find("não se aplica"), std::string::npos) << r.corpo;
        EXPECT_FALSE(r.json.contains("abrir"));
    }
}

// The process opens with an editable panel and runs as from the menu: required items first, then a job on
// the panel's values; a process opened with its results is not run from its opening.
TEST_F(PlanosDemonstracaoWebTest, DuplicarPlanoAbreOProcessoQueOUsuarioExecuta) {
    {
        auto con = servidor_.Banco().Conectar();
        con->ExecuteDirect(
            "INSERT INTO CFGDRE (CODIGODRE, DESCRDRE, MASCCLASSIFDRE, TIPODEMONSTRACAO) VALUES "
            "(903, 'DRE Cópia', '9', 1)");
    }
    const auto abertura = AbrirDuplicarPlano(cliente_);
    ASSERT_FALSE(abertura.empty());
    auto r = cliente_.Get(abertura);
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["executavel"], true);
    EXPECT_EQ(r.json["classe"], "TVornDPDuplicarPlanoDRE");
    EXPECT_TRUE(r.json["resultados"].empty());

    // A required item empty: refused naming it, nothing runs.
    r = cliente_.Post(abertura + "/job", {{"params", {{"pPlanoOrigem", "901"}}}});
    EXPECT_EQ(r.status, 422) << r.corpo;
    EXPECT_EQ(r.json["param"], "pPlanoDestino");
    // The values typed in the panel are the run's.
    ASSERT_EQ(cliente_.Put(abertura + "/params", {{"pPlanoDestino", "903"}}).status, 200);
    cliente_.AguardarJob(cliente_.Post(abertura + "/job"), "Duplicar Plano");
    EXPECT_EQ(LinhasDoPlano(903), 1);
    // The opening stays for another run, as the menu's panel does: the copy is refused now.
    r = cliente_.Post(abertura + "/job");
    ASSERT_EQ(r.status, 202) << r.corpo;
    EXPECT_EQ(LinhasDoPlano(903), 1);
    // A company the accountant does not see is refused before anything is read.
    fw::teste::ClienteWeb contador(servidor_.Porta());
    ASSERT_EQ(contador.Login("contador", servidor_.SenhaContador()).status, 200);
    const auto doContador = AbrirDuplicarPlano(contador);
    ASSERT_EQ(contador.Get(doContador).status, 200);
    EXPECT_EQ(contador.Post(doContador + "/job", {{"params", {{"pCodigoEmpresa", "3"}}}}).status, 403);

    // The formula manager opens run, with its results: it is not run from its opening.
    ASSERT_EQ(cliente_.Get("/api/screens/TVornDMCfgDRE").status, 200);
    r = cliente_.Post("/api/screens/TVornDMCfgDRE/actions/actGerenciarFormulasDFC",
                      {{"chave", {{"CODIGODRE", 902}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto formulas = "/api/openings/" + r.json["abrir"][0]["id"].get<std::string>();
    r = cliente_.Get(formulas);
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["executavel"], false);
    EXPECT_EQ(cliente_.Post(formulas + "/job").status, 409);
}

// A user without the process's right opens the line screen, but not the process the action asks for.
TEST_F(PlanosDemonstracaoWebTest, DuplicarPlanoSemDireitoAoProcessoNaoAbreNemExecuta) {
    {
        auto con = servidor_.Banco().Conectar();
        const auto usuario =
            fw::CriarUsuario(*con, {.login = "semduplicar", .senha = "segredo-1", .empresas = {1}});
        for (const char* direito : {"actTVornDMCfgDRE", "actTVornDMDRE"})
            fw::ExecutarSQL(*con, "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) VALUES (:pU, :pD)",
                            {fw::Variant(usuario.codigo), fw::Variant(direito)});
    }
    ClienteWeb cliente(servidor_.Porta());
    ASSERT_EQ(cliente.Login("semduplicar", "segredo-1").status, 200);
    const auto abertura = AbrirDuplicarPlano(cliente);
    ASSERT_FALSE(abertura.empty());
    EXPECT_EQ(cliente.Get(abertura).status, 403);
    EXPECT_EQ(
        cliente.Post(abertura + "/job", {{"params", {{"pPlanoOrigem", "901"}, {"pPlanoDestino", "903"}}}})
            .status,
        409);
}

} // namespace
} // namespace vorn
