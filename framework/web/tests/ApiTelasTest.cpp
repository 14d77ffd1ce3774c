/*
 * Drives the screen API over HTTP: a client logged in as administrator opens, edits, saves,
 * deletes and looks up rows, and the checks compare the JSON answers with counts read straight
 * from the database. The small screens declared here register themselves by class name, so the
 * test server can open them from a URL next to the application's own screens. A screen keeps its
 * state on the server between requests of one session, so an insert or edit stays open until a
 * post, a cancel or a close, and the order of calls inside a test matters. Questions work in two
 * rounds: a first call answers 409 with the question, and the same call is sent again with the
 * answer under the question's id.
 */
#include "framework/base/Arquivos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/PerguntasWeb.h"
#include "framework/web/TiposWeb.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace fw::web {
namespace {

using teste::ClienteWeb;
using teste::RespostaWebTeste;
using teste::ServidorWebTeste;

// A screen over the people's table with a rule between two fields, a web method and actions in each state.
const DeclaracaoTela kDeclTelaTeste{
    .tabela = "PESSOA",
    .sql = "SELECT P.CODIGOPESSOA, P.NOMEPESSOA, P.TIPOINSCR, P.INSCRFEDERAL FROM PESSOA P /*SELECAO*/ "
           "ORDER BY P.CODIGOPESSOA",
    .alias = "P",
    .chave = "CODIGOPESSOA",
    .campos = {{.nome = "CODIGOPESSOA",
                .definicao = TnFieldDefinicao{.caption = "Pessoa",
                                              .tipo = TipoCampo::Integer,
                                              .tamanho = 9,
                                              .autoIncrementar = true}},
               {.nome = "NOMEPESSOA",
                .definicao = TnFieldDefinicao{.caption = "Nome", .tipo = TipoCampo::String, .tamanho = 100},
                .required = true},
               {.nome = "TIPOINSCR",
                .definicao = TnFieldDefinicao{.caption = "Tipo",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 1,
                                              .listaValores = "CPF=1;CNPJ=2"}},
               {.nome = "INSCRFEDERAL",
                .definicao = TnFieldDefinicao{.caption = "CNPJ",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 18,
                                              .regras = {.habilitado = "IGUAL(TIPOINSCR, 2)",
                                                         .requerido = "IGUAL(TIPOINSCR, 2)"}}}},
};

// Screen whose methods and actions exist to be called by the tests below. Its handlers capture
// this, so they work on the current row and on procurado_ of the instance that serves the request.
class TTelaTesteWeb : public TnDMClientDataSet {
public:
    explicit TTelaTesteWeb(Sessao& s) : TnDMClientDataSet(s, kDeclTelaTeste) {
        // Gives the arguments back untouched. It checks nothing itself, so a refusal on a call to
        // this method comes from the framework and not from the handler.
        RegistrarMetodo("EcoAjax", [](const nlohmann::json& args) { return args; });
        // Typed arguments, read as the modules' methods read theirs.
        RegistrarMetodo("TiposCloud", [](const nlohmann::json& args) {
            // Each argument is looked up by its name or by its position, AVezes at 0 and ATexto at
            // 1; an absent or null one falls to the default. So [4, "x"] gives vezes 4 and texto
            // "x", while {"AVezes": null} gives vezes 1 and an empty texto.
            return nlohmann::json{{"vezes", ArgumentoJson<int>(args, "AVezes", 0).value_or(1)},
                                  {"texto", ArgumentoJson<std::string>(args, "ATexto", 1).value_or("")}};
        });
        // Neither this action nor the next has a handler, because the tests look at the refusal: a
        // hidden action answers 403 and a disabled one 409.
        Acoes().AddAction("actTesteOculta", "Oculta", {}).SetVisible(false);
        Acoes().AddAction("actTesteDesabilitada", "Desabilitada", {}).SetEnabled(false);
        // A text the user types, as a search by name asks for it.
        Acoes().AddAction("actTesteNome", "Pesquisar pelo Nome", [this](TnAction&) {
            // This start value goes out with the question as its suggested text. Without an answer
            // the request ends in a 409 and procurado_ keeps what it had; when the action is
            // posted again with the text, nome holds that text and is stored.
            std::string nome = "Ma";
            if (nInputQuery("Pesquisa", "Informe o nome", nome, "TelaTesteWeb.Nome")) procurado_ = nome;
        });
        // A file made on the server for the user to take.
        Acoes().AddAction("actTesteArquivo", "Baixar", [this](TnAction& acao) {
            // The file has one name on the server and another for the user, so a test can tell
            // which of the two reaches the client.
            const auto caminho = PegarDirTempUsuario() / "relatorio-teste.txt";
            // The key of the current row is the content, which lets a test see on which row the
            // action ran.
            GravarConteudoEmArquivo(caminho, "pessoa " + CDS().FieldByName("CODIGOPESSOA").AsString());
            // Takes the path first and the download name second. The answer to the client carries
            // an id and the name, and the content is then fetched through /api/files.
            acao.SetArquivoEntrega({caminho, "relatorio.txt"});
        });
        // Lets a test read the private field over the API. It works across two requests because
        // both are served by the same open instance of the screen.
        RegistrarMetodo("Procurado", [this](const nlohmann::json&) {
            return nlohmann::json{{"nome", procurado_}};
        });
    }

private:
    // Last text confirmed in actTesteNome. An empty answer is stored too, so an empty value can
    // mean either that nothing was asked yet or that the user left the text blank.
    std::string procurado_;
};
// Built at program start, before the tests run, so the class can already be found by its name when
// the first request arrives.
const RegistrarClasse<TTelaTesteWeb> regTelaTeste{"TTelaTesteWeb"};

// The companies with their establishments as a detail.
const DeclaracaoTela kDeclEmpresasTeste{
    .tabela = "EMPRESA",
    .sql = "SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA FROM EMPRESA E /*SELECAO*/ ORDER BY E.CODIGOEMPRESA",
    .alias = "E",
    .chave = "CODIGOEMPRESA",
    .campos = {{.nome = "CODIGOEMPRESA"},
               {.nome = "NOMEEMPRESA",
                .definicao = TnFieldDefinicao{.caption = "Nome", .tipo = TipoCampo::String, .tamanho = 100}}},
    .detalhes = {{.classe = "TNurexDMEstab", .camposLigacao = "CODIGOEMPRESA"}},
};

// Adds nothing to the base class: the detail page comes from the declaration alone, in contrast to
// the screen with two pages below.
class TEmpresasTesteWeb : public TnDMClientDataSet {
public:
    explicit TEmpresasTesteWeb(Sessao& s) : TnDMClientDataSet(s, kDeclEmpresasTeste) {}
};
const RegistrarClasse<TEmpresasTesteWeb> regEmpresasTeste{"TEmpresasTesteWeb"};

// The companies with two pages of their establishments: the branch 2 (a field of another name feeds the
// establishment) and all of them; the name is laid out and looked up as the module sets it.
const DeclaracaoTela kDeclEmpresasPaginasTeste{
    .tabela = "EMPRESA",
    .sql = "SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA, 2 AS ESTABFILIAL FROM EMPRESA E /*SELECAO*/ "
           "ORDER BY E.CODIGOEMPRESA",
    .alias = "E",
    .chave = "CODIGOEMPRESA",
    .campos = {{.nome = "CODIGOEMPRESA"},
               {.nome = "NOMEEMPRESA",
                .definicao = TnFieldDefinicao{.caption = "Nome", .tipo = TipoCampo::String, .tamanho = 100}},
               {.nome = "ESTABFILIAL",
                .definicao = TnFieldDefinicao{.caption = "Filial", .tipo = TipoCampo::Smallint},
                .readOnly = true}},
};

// Sets up its details and layout in code instead of in the declaration, which allows the same
// detail class to appear twice under different page names.
class TEmpresasPaginasTesteWeb : public TnDMClientDataSet {
public:
    explicit TEmpresasPaginasTesteWeb(Sessao& s) : TnDMClientDataSet(s, kDeclEmpresasPaginasTeste) {}

protected:
    void DepoisConfigurar() override {
        TnDMClientDataSet::DepoisConfigurar();
        // The two field lists are paired by position: the master's CODIGOEMPRESA feeds
        // CODIGOEMPRESA and ESTABFILIAL feeds CODIGOESTAB. The query gives ESTABFILIAL the value 2
        // in every row, so for company 1 this page holds the establishment with key 1, 2.
        AddInfoDetalhe("TNurexDMEstab", "CODIGOEMPRESA;ESTABFILIAL", "CODIGOEMPRESA;CODIGOESTAB", "filial",
                       "Filial");
        // An empty detail list means that the fields have the same names as in the master; the
        // screen then reports CODIGOEMPRESA on both sides. The page name has to differ from the
        // one above, as the class is the same.
        AddInfoDetalhe("TNurexDMEstab", "CODIGOEMPRESA", "", "todos", "Estabelecimentos");
        // A reference, so the assignments below change the layout stored in the screen and not a
        // copy.
        auto& nome = LayoutWebCampo("NOMEEMPRESA");
        nome.grupoLinha = "LINHA1";
        // Setting an empty text is not the same as leaving the member alone: this one is sent as
        // "", while members never set are left out of the JSON.
        nome.grupoNome = "";
        nome.colunas = 3;
        nome.consultaClasse = "TNurexDCEmpresa";
        // The typed text is tried against both columns, so "verde" finds a company by its name and
        // "3" finds one by its code.
        nome.consultaCamposBusca = "NOMEEMPRESA;CODIGOEMPRESA";
        nome.consultaCamposExibidos = "CODIGOEMPRESA;NOMEEMPRESA";
        nome.consultaCamposChave = "CODIGOEMPRESA";
        // ESTABFILIAL is declared last; this moves it to second place, before NOMEEMPRESA, in the
        // definition the client gets.
        LayoutWebCampo("ESTABFILIAL").depoisDe = "CODIGOEMPRESA";
    }
};
const RegistrarClasse<TEmpresasPaginasTesteWeb> regEmpresasPaginasTeste{"TEmpresasPaginasTesteWeb"};

// The companies with a text the module works out for each row, which the declaration does not list.
class TEmpresasCalculoTesteWeb : public TnDMClientDataSet {
public:
    // Shares the declaration of TEmpresasTesteWeb, so a change to that declaration touches the
    // tests of both screens.
    explicit TEmpresasCalculoTesteWeb(Sessao& s) : TnDMClientDataSet(s, kDeclEmpresasTeste) {}

protected:
    void ConfigurarTabela() override {
        TnDMClientDataSet::ConfigurarTabela();
        // Added after the base class has set up the declared fields, and listed after them in the
        // definition: CODIGOEMPRESA, NOMEEMPRESA, RESUMO, INTERNO.
        auto& resumo = CDS().AddCalcField("RESUMO", TipoCampo::String, 40);
        resumo.SetDisplayLabel("Resumo");
        resumo.SetReadOnly(true);
        // Gets no value in the event below. It is here to show that an invisible field is still
        // described to the client, with visivel false.
        CDS().AddCalcField("INTERNO", TipoCampo::Smallint).SetVisible(false);
        // Runs for the row being calculated and builds the text from that row's own code, so
        // company 1 gets "Empresa 1".
        DepoisDoEvento(CDS(), Evento::OnCalcFields, [this] {
            CDS().FieldByName("RESUMO").SetValue(
                Variant("Empresa " + CDS().FieldByName("CODIGOEMPRESA").AsString()));
        });
    }
};
const RegistrarClasse<TEmpresasCalculoTesteWeb> regEmpresasCalculoTeste{"TEmpresasCalculoTesteWeb"};

// Written without the leading T of TTelaTesteWeb, so each test that uses it also relies on the
// class being found by the shorter name.
const std::string kTela = "/api/screens/TelaTesteWeb";

// The key and the answers to questions travel in the body of the DELETE, so the request is sent
// through Enviar with the JSON already turned into text.
RespostaWebTeste Excluir(ClienteWeb& cliente, const std::string& caminho, const nlohmann::json& corpo) {
    return cliente.Enviar("DELETE", caminho, corpo.dump());
}

class ApiTelasTest : public ::testing::Test {
protected:
    // Counts over a connection of its own rather than through the screen, so the result shows what
    // reached the table and not what is still being typed. The condition becomes part of the SQL
    // and its values are bound apart; with no arguments it counts the whole table.
    std::int64_t ContarPessoas(const std::string& condicao = "1 = 1",
                               const std::vector<Variant>& valores = {}) {
        auto con = servidor_.Banco().Conectar();
        return TnDMSQLDataSet(*con).PegarValorCampo("PESSOA", "COUNT(*)", condicao, valores).AsInt64();
    }

    // Must stay declared before cliente_: members are built in this order and the client is made
    // from the server. They are destroyed in reverse, so the client goes first.
    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

// Opens an application screen in one request and checks the parts of the answer: the fixed
// definition of the fields, their current states, the record, the form and the actions.
TEST_F(ApiTelasTest, AbreTelaIrmaComDefinicaoEstadoEFormulario) {
    // Case and the leading T of the class name do not matter; the lookup comes from the dictionary.
    const auto r = cliente_.Get("/api/screens/nurexdmestab");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["classe"], "TNurexDMEstab");
    EXPECT_EQ(r.json["caption"].get<std::string>().empty(), false);
    EXPECT_EQ(r.json["chave"], nlohmann::json({"CODIGOEMPRESA", "CODIGOESTAB"}));
    EXPECT_EQ(r.json["estado"], "browse");
    EXPECT_TRUE(r.json["registro"].is_object());
    EXPECT_GT(r.json["total"].get<int>(), 0);
    const auto& campos = r.json["camposDefinicao"];
    // Finds a definition by field name and returns a copy of it. A name that is not there records
    // a failure with that name and gives back null.
    const auto campo = [&](const std::string& nome) {
        for (const auto& c : campos)
            if (c["nome"] == nome) return c;
        ADD_FAILURE() << "sem campo " << nome;
        return nlohmann::json();
    };
    // The definition names the lookup class without the leading T, while the lookup route answers
    // TNurexDCEmpresa; clients meet both forms.
    EXPECT_EQ(campo("CODIGOEMPRESA")["consulta"]["classe"], "NurexDCEmpresa");
    EXPECT_TRUE(campo("CODIGOEMPRESA")["chave"].get<bool>());
    // The value of an option is text, although the same field comes as a number in the rows.
    EXPECT_EQ(campo("TIPOINSCR")["opcoes"][1], nlohmann::json({{"caption", "CNPJ"}, {"valor", "2"}}));
    EXPECT_EQ(campo("NOMEESTAB")["tipo"], "String");
    EXPECT_EQ(campo("NOMEESTAB")["tamanho"], 100);
    EXPECT_TRUE(campo("NOMEESTAB")["consulta"].is_null());
    // The states that rules can change are kept under campos, by field name, apart from the fixed
    // descriptions in camposDefinicao.
    EXPECT_TRUE(r.json["campos"]["CODIGOESTAB"]["requerido"].get<bool>());
    EXPECT_TRUE(r.json["formulario"].is_object());
    bool temIncluir = false;
    for (const auto& acao : r.json["acoes"])
        temIncluir = temIncluir || acao["nome"] == "actDataSetInsert";
    EXPECT_TRUE(temIncluir);

    // Through its menu action, the same open screen.
    const auto porAcao = cliente_.Get("/api/screens?acao=actTNurexDMEstab");
    ASSERT_EQ(porAcao.status, 200) << porAcao.corpo;
    EXPECT_EQ(porAcao.json["classe"], "TNurexDMEstab");
    EXPECT_EQ(cliente_.Get("/api/screens?acao=actNaoExiste").status, 404);
    EXPECT_EQ(cliente_.Get("/api/screens/TNaoExisteTela").status, 404);
}

TEST_F(ApiTelasTest, LinhasPaginadasComFiltrosTipados) {
    struct Caso {
        std::string consulta;
        int status;
        std::int64_t total; // -1: not checked
    };
    // The expected totals come from the database instead of being written here, so the cases still
    // hold when people are added to the test data.
    const auto cnpj = ContarPessoas("TIPOINSCR = :p", {Variant(2)});
    const auto todas = ContarPessoas();
    // Two checks below depend on this. With more than 2 matches, limit=2 must still report the
    // full total and not the page size, and the page at offset 1 has at least 3 - 1 = 2 rows left
    // to fill it.
    ASSERT_GT(cnpj, 2);
    // A suffix picks the comparison: __ge, __le or __like, and none means equal. %25 arrives as a
    // plain percent sign and finds nobody, so it is searched as a character and not as a wildcard.
    // The name with quotes arrives as x' OR '1'='1 and is compared as one value. Limits run from 1
    // to 1000, so 0 and 1001 are both refused, and a like on a numeric field is a bad request.
    const Caso casos[] = {
        {"?limit=2&TIPOINSCR=2", 200, cnpj},
        {"?limit=1000", 200, todas},
        {"?CODIGOPESSOA__ge=2&CODIGOPESSOA__le=3", 200, 2},
        {"?NOMEPESSOA__like=rota%20SUL", 200, 1},
        {"?NOMEPESSOA__like=%25", 200, 0},
        {"?NOMEPESSOA=x'%20OR%20'1'%3D'1", 200, 0},
        {"?NAOEXISTE=1", 400, -1},
        {"?TIPOINSCR=abc", 400, -1},
        {"?CODIGOPESSOA__like=1", 400, -1},
        {"?order=NAOEXISTE", 400, -1},
        {"?limit=0", 400, -1},
        {"?limit=1001", 400, -1},
        {"?offset=-1", 400, -1},
    };
    for (const auto& c : casos) {
        const auto r = cliente_.Get(kTela + "/rows" + c.consulta);
        ASSERT_EQ(r.status, c.status) << c.consulta << ": " << r.corpo;
        if (c.total >= 0) {
            EXPECT_EQ(r.json["total"], c.total) << c.consulta;
        }
    }
    const auto pagina = cliente_.Get(kTela + "/rows?offset=1&limit=2&order=NOMEPESSOA&TIPOINSCR=2");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    ASSERT_EQ(pagina.json["linhas"].size(), 2u);
    EXPECT_EQ(pagina.json["offset"], 1);
    const auto& linha = pagina.json["linhas"][0];
    EXPECT_TRUE(linha["CODIGOPESSOA"].is_number_integer());
    EXPECT_EQ(linha["TIPOINSCR"], 2);
    // Equal names are allowed, so the order between two people of the same name does not matter
    // here.
    EXPECT_LE(linha["NOMEPESSOA"].get<std::string>(),
              pagina.json["linhas"][1]["NOMEPESSOA"].get<std::string>());

    // Decimals as exact text at the field's scale, dates ISO.
    const auto cotacoes = cliente_.Get("/api/screens/NurexDCCotacao/rows?limit=1&DATACOTACAO__ge=2000-01-01");
    ASSERT_EQ(cotacoes.status, 200) << cotacoes.corpo;
    ASSERT_EQ(cotacoes.json["linhas"].size(), 1u);
    const auto valor = cotacoes.json["linhas"][0]["VALORCOTACAO"].get<std::string>();
    // Counts the digits after the point. For "5.12345678" the size is 10 and the point is at 1, so
    // 10 - 1 - 1 = 8. Trailing zeros count too, as the text keeps the full scale of the field.
    EXPECT_EQ(valor.size() - valor.find('.') - 1, 8u) << valor;
    // Ten characters is the length of yyyy-mm-dd, with no time after it.
    EXPECT_EQ(cotacoes.json["linhas"][0]["DATACOTACAO"].get<std::string>().size(), 10u);
}

// Follows one new row through the whole cycle on the same open screen: rules while typing, refused
// values, a failed save, a good save, then an edit that is cancelled. Each step starts from the
// state the one before left behind.
TEST_F(ApiTelasTest, IncluiComErroDeCampoDepoisGravaEAlteracaoDevolveEstados) {
    ASSERT_EQ(cliente_.Post(kTela + "/insert").status, 200);
    // Typing into a field answers the values and the states the rules set.
    auto r = cliente_.Put(kTela + "/fields/TIPOINSCR", {{"valor", "2"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["estado"], "insert");
    // The value was sent as the text "2" and comes back as the number 2, converted to the type of
    // the field.
    EXPECT_EQ(r.json["alterados"]["TIPOINSCR"], 2);
    // Both rules of INSCRFEDERAL compare TIPOINSCR with 2, so 2 enables the field and makes it
    // required, and going back to 1 undoes both.
    EXPECT_TRUE(r.json["campos"]["INSCRFEDERAL"]["habilitado"].get<bool>());
    EXPECT_TRUE(r.json["campos"]["INSCRFEDERAL"]["requerido"].get<bool>());
    r = cliente_.Put(kTela + "/fields/TIPOINSCR", {{"valor", 1}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_FALSE(r.json["campos"]["INSCRFEDERAL"]["habilitado"].get<bool>());
    EXPECT_FALSE(r.json["campos"]["INSCRFEDERAL"]["requerido"].get<bool>());

    struct Caso {
        std::string campo;
        nlohmann::json valor;
        int status;
    };
    // These rely on TIPOINSCR being 1 at this point, which is what keeps INSCRFEDERAL disabled. A
    // value the field cannot accept is a 422 that names the field; an unknown field is a 404, and
    // an object where a plain value belongs is a 400.
    const Caso recusados[] = {
        {"TIPOINSCR", "7", 422},      // not in the value list
        {"TIPOINSCR", "abc", 422},    // not a number
        {"INSCRFEDERAL", "123", 422}, // disabled by the rule
        {"NAOEXISTE", "1", 404},      {"NOMEPESSOA", {{"a", 1}}, 400},
    };
    for (const auto& c : recusados) {
        r = cliente_.Put(kTela + "/fields/" + c.campo, {{"valor", c.valor}});
        EXPECT_EQ(r.status, c.status) << c.campo << ": " << r.corpo;
        if (c.status == 422) {
            EXPECT_EQ(r.json["field"], c.campo) << r.corpo;
        }
    }
    // The refused value left the field as it was.
    EXPECT_EQ(cliente_.Get(kTela).json["registro"]["TIPOINSCR"], 1);

    r = cliente_.Post(kTela + "/post");
    ASSERT_EQ(r.status, 422) << r.corpo;
    // NOMEPESSOA is the field named because it was never typed; INSCRFEDERAL is empty as well, but
    // with TIPOINSCR at 1 it is not required.
    EXPECT_EQ(r.json["field"], "NOMEPESSOA");
    // A failed post stays in insert with what was typed.
    EXPECT_EQ(cliente_.Get(kTela).json["estado"], "insert");

    // Fills the one missing field and posts again without a new insert, which works because the
    // failed post kept the row open.
    ASSERT_EQ(cliente_.Put(kTela + "/fields/NOMEPESSOA", {{"valor", "Pessoa Web Nova"}}).status, 200);
    r = cliente_.Post(kTela + "/post");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["estado"], "browse");
    EXPECT_FALSE(r.json["alterado"].get<bool>());
    EXPECT_EQ(ContarPessoas("NOMEPESSOA = :p AND TIPOINSCR = 1", {Variant("Pessoa Web Nova")}), 1);

    // Editing by key, then cancelling, leaves the table alone.
    const auto codigo = r.json["registro"]["CODIGOPESSOA"];
    // The key in the body moves the screen to that row before the edit starts.
    ASSERT_EQ(cliente_.Post(kTela + "/edit", {{"chave", {{"CODIGOPESSOA", codigo}}}}).status, 200);
    ASSERT_EQ(cliente_.Put(kTela + "/fields/NOMEPESSOA", {{"valor", "Outro Nome"}}).status, 200);
    EXPECT_EQ(cliente_.Get(kTela + "/rows").status, 409); // reading again would drop the edit
    r = cliente_.Post(kTela + "/cancel");
    ASSERT_EQ(r.status, 200) << r.corpo;
    // The cancel brings back the saved name in the answer itself, so the client needs no second
    // read.
    EXPECT_EQ(r.json["registro"]["NOMEPESSOA"], "Pessoa Web Nova");
    // A well-formed key with no row is a 404. The next two are 400 because the key itself is
    // wrong: one names a field that is not the key, the other gives the key a null.
    EXPECT_EQ(cliente_.Post(kTela + "/edit", {{"chave", {{"CODIGOPESSOA", 999999}}}}).status, 404);
    EXPECT_EQ(cliente_.Post(kTela + "/edit", {{"chave", {{"NOMEPESSOA", "x"}}}}).status, 400);
    EXPECT_EQ(cliente_.Post(kTela + "/edit", {{"chave", {{"CODIGOPESSOA", nullptr}}}}).status, 400);
}

// A save names every missing required field, each with its message, the first one leading the answer.
TEST_F(ApiTelasTest, GravacaoApontaTodosOsObrigatoriosQueFaltam) {
    struct Caso {
        const char* nome;
        nlohmann::json tipo; // TIPOINSCR; 2 makes INSCRFEDERAL required
        nlohmann::json nomePessoa;
        std::vector<std::string> faltando;
    };
    const Caso casos[] = {
        {"dois faltando", "2", nullptr, {"NOMEPESSOA", "INSCRFEDERAL"}},
        {"um faltando", "1", nullptr, {"NOMEPESSOA"}},
        {"só o da regra", "2", "Pessoa Sem Documento", {"INSCRFEDERAL"}},
    };
    // Each turn opens its own insert and cancels it at the end, so no value typed for one case is
    // left for the next.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_EQ(cliente_.Post(kTela + "/insert").status, 200);
        ASSERT_EQ(cliente_.Put(kTela + "/fields/TIPOINSCR", {{"valor", caso.tipo}}).status, 200);
        // Null means that the name is not typed at all in this case; no request is sent for the
        // field.
        if (!caso.nomePessoa.is_null()) {
            ASSERT_EQ(cliente_.Put(kTela + "/fields/NOMEPESSOA", {{"valor", caso.nomePessoa}}).status, 200);
        }
        const auto r = cliente_.Post(kTela + "/post");
        ASSERT_EQ(r.status, 422) << r.corpo;
        EXPECT_EQ(r.json["field"], caso.faltando.front());
        std::vector<std::string> campos;
        for (const auto& f : r.json["fields"]) {
            campos.push_back(f["field"].get<std::string>());
            EXPECT_NE(f["message"].get<std::string>().find("deve ser preenchido"), std::string::npos) << f;
        }
        // Compares the order as well as the names: NOMEPESSOA comes before INSCRFEDERAL, as in the
        // declaration of the screen.
        EXPECT_EQ(campos, caso.faltando);
        // A client that shows a single message gets the one that belongs to the field it is sent
        // to.
        EXPECT_EQ(r.json["message"], r.json["fields"][0]["message"]);
        EXPECT_EQ(cliente_.Get(kTela).json["estado"], "insert") << "what was typed stays";
        ASSERT_EQ(cliente_.Post(kTela + "/cancel").status, 200);
    }
    EXPECT_EQ(ContarPessoas("NOMEPESSOA = :p", {Variant("Pessoa Sem Documento")}), 0);
}

// Creates its own person on the application's screen, with the key typed by hand, so the delete
// touches no row that other checks count on.
TEST_F(ApiTelasTest, ExclusaoPerguntaEApagaNaSegundaChamada) {
    const std::string pessoa = "/api/screens/TNurexDMPessoa";
    ASSERT_EQ(cliente_.Post(pessoa + "/insert").status, 200);
    ASSERT_EQ(cliente_.Put(pessoa + "/fields/CODIGOPESSOA", {{"valor", 9001}}).status, 200);
    ASSERT_EQ(cliente_.Put(pessoa + "/fields/NOMEPESSOA", {{"valor", "Para Excluir"}}).status, 200);
    ASSERT_EQ(cliente_.Post(pessoa + "/post").status, 200);
    ASSERT_EQ(ContarPessoas("CODIGOPESSOA = 9001"), 1);

    const nlohmann::json chave{{"CODIGOPESSOA", 9001}};
    auto r = Excluir(cliente_, pessoa + "/rows", {{"chave", chave}});
    // Without an answer the delete stops at the question, and the count below shows that the row
    // is still there.
    ASSERT_EQ(r.status, 409) << r.corpo;
    const auto pergunta = r.json["question"];
    EXPECT_EQ(pergunta["id"], "TNurexDMPessoa.ConfirmarExclusao");
    EXPECT_EQ(pergunta["botoes"], nlohmann::json({"Sim", "Não"}));
    EXPECT_EQ(ContarPessoas("CODIGOPESSOA = 9001"), 1);

    // "Não" cancels and keeps the row; "Sim" deletes it.
    r = Excluir(cliente_, pessoa + "/rows", {{"chave", chave}, {"respostas", {{pergunta["id"], 1}}}});
    // An answer can be the position of the button, counted from 0 in the order of botoes: 0 is
    // "Sim" and 1 is "Não". The text of the button is accepted too, as the company case below
    // sends it.
    EXPECT_EQ(r.status, 409) << r.corpo;
    // Both the open question and the refusal answer 409; this flag is what tells the client that
    // there is nothing more to ask.
    EXPECT_TRUE(r.json["cancelled"].get<bool>());
    EXPECT_EQ(ContarPessoas("CODIGOPESSOA = 9001"), 1);
    r = Excluir(cliente_, pessoa + "/rows", {{"chave", chave}, {"respostas", {{pergunta["id"], 0}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(ContarPessoas("CODIGOPESSOA = 9001"), 0);
    // No answer is sent here and the result is 404, not 409: a row that is gone is reported before
    // the question is asked.
    EXPECT_EQ(Excluir(cliente_, pessoa + "/rows", {{"chave", chave}}).status, 404);

    // A delete the database refuses (the company has establishments) keeps the row, on screen too.
    const std::string empresa = "/api/screens/TNurexDMEmpresa";
    // The answer goes along with the first call, so the delete reaches the database in one
    // request.
    const nlohmann::json corpo{{"chave", {{"CODIGOEMPRESA", 1}}},
                               {"respostas", {{"TNurexDMEmpresa.ConfirmarExclusao", "Sim"}}}};
    r = Excluir(cliente_, empresa + "/rows", corpo);
    EXPECT_EQ(r.status, 422) << r.corpo;
    r = cliente_.Get(empresa);
    // The screen still stands on the company and has no pending change, so the user can go on
    // working after the refusal.
    EXPECT_EQ(r.json["registro"]["CODIGOEMPRESA"], 1);
    EXPECT_FALSE(r.json["alterado"].get<bool>());
    auto con = servidor_.Banco().Conectar();
    EXPECT_TRUE(TnDMSQLDataSet(*con).PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = 1"));
}

// Searches companies through the lookup of a field in another screen. A word matches the name and
// a number matches the code, and the rows come from the lookup's own class.
TEST_F(ApiTelasTest, ConsultaDoCampoPeloTexto) {
    const std::string estab = "/api/screens/TNurexDMEstab/lookup/";
    auto r = cliente_.Get(estab + "CODIGOEMPRESA?texto=verde");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["classe"], "TNurexDCEmpresa");
    EXPECT_EQ(r.json["campoResultado"], "NomeEmpresa");
    ASSERT_EQ(r.json["linhas"].size(), 1u);
    EXPECT_EQ(r.json["linhas"][0]["CODIGOEMPRESA"], 2);
    // Captions for the search dialog's columns.
    ASSERT_FALSE(r.json["campos"].empty());
    EXPECT_TRUE(r.json["campos"][0].contains("caption"));
    r = cliente_.Get(estab + "CODIGOEMPRESA?texto=3");
    ASSERT_EQ(r.status, 200) << r.corpo;
    ASSERT_EQ(r.json["linhas"].size(), 1u);
    EXPECT_EQ(r.json["linhas"][0]["CODIGOEMPRESA"], 3);
    r = cliente_.Get(estab + "CODIGOEMPRESA?limit=2");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["linhas"].size(), 2u);
    // The limit cuts the rows sent but not the total, so the client can tell that there is more to
    // show.
    EXPECT_GE(r.json["total"].get<int>(), 4);
    // A field that exists but has no lookup gets the same 404 as a field that does not exist.
    EXPECT_EQ(cliente_.Get(estab + "NOMEESTAB?texto=a").status, 404);
    EXPECT_EQ(cliente_.Get(estab + "NAOEXISTE").status, 404);
}

TEST_F(ApiTelasTest, MetodosAcoesEConteudo) {
    struct Caso {
        std::string caminho;
        nlohmann::json corpo;
        int status;
        // The default lets most cases leave the message out; an empty one is not checked.
        std::string mensagem = {};
    };
    // An argument that names a company is checked whatever its case or prefix and whether it is a
    // number or a text: company 1 passes and company 2 is a 403. Method names ignore case too. The
    // edit action must stay last, because it leaves the screen in the edit state that is checked
    // after the loop.
    const Caso casos[] = {
        {"/methods/EcoAjax", {{"x", 1}}, 200},
        {"/methods/ecoajax", {{"PCODIGOEMPRESA", 1}}, 200},
        {"/methods/EcoAjax", {{"pCodigoEmpresa", 2}}, 403},
        {"/methods/EcoAjax", {{"empresa", "2"}}, 403},
        {"/methods/NaoExiste", nlohmann::json::object(), 404},
        {"/methods/Abrir", nlohmann::json::object(), 200},
        {"/actions/actNaoExiste", nlohmann::json::object(), 404},
        // A refused action is named by its caption, never by its component name.
        {"/actions/actTesteOculta", nlohmann::json::object(), 403, "A ação \"Oculta\" não está disponível"},
        {"/actions/actTesteDesabilitada", nlohmann::json::object(), 409,
         "A ação \"Desabilitada\" está desabilitada"},
        {"/actions/actDataSetEdit", nlohmann::json::object(), 200},
    };
    for (const auto& c : casos) {
        const auto r = cliente_.Post(kTela + c.caminho, c.corpo);
        EXPECT_EQ(r.status, c.status) << c.caminho << " " << c.corpo << ": " << r.corpo;
        if (!c.mensagem.empty()) {
            EXPECT_EQ(r.json.value("message", ""), c.mensagem) << c.caminho;
        }
    }
    EXPECT_EQ(cliente_.Post(kTela + "/methods/EcoAjax", {{"x", 1}}).json["resultado"]["x"], 1);
    EXPECT_EQ(cliente_.Get(kTela).json["estado"], "edit");
    EXPECT_TRUE(cliente_.Get(kTela + "/config-extra").json.is_object());
    // Ends the edit opened by the last case before the rows are read.
    ASSERT_EQ(cliente_.Post(kTela + "/cancel").status, 200);
    // This route answers a plain list with one element for each person, without pages or a total.
    EXPECT_EQ(cliente_.Get(kTela + "/content").json.size(), static_cast<std::size_t>(ContarPessoas()));
}

TEST_F(ApiTelasTest, AcaoEntregaArquivoPeloIdNaLinhaDaChave) {
    const auto linhas = cliente_.Get(kTela + "/rows?limit=3");
    ASSERT_EQ(linhas.status, 200) << linhas.corpo;
    ASSERT_GE(linhas.json["linhas"].size(), 2u);
    // The second row is used on purpose: an action that ignored the key and ran on the first row
    // would write another number in the file.
    const auto segunda = linhas.json["linhas"][1]["CODIGOPESSOA"];
    auto r = cliente_.Post(kTela + "/actions/actTesteArquivo", {{"chave", {{"CODIGOPESSOA", segunda}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["arquivo"]["nome"], "relatorio.txt");
    const auto id = r.json["arquivo"]["id"].get<std::string>();
    EXPECT_EQ(id.find('/'), std::string::npos) << "o cliente recebe um id, não um caminho";
    const auto baixado = cliente_.Get("/api/files/" + id);
    ASSERT_EQ(baixado.status, 200);
    // The key is a whole number, so dump gives its bare digits, the same text the action wrote.
    EXPECT_EQ(baixado.corpo, "pessoa " + segunda.dump()) << "a ação roda na linha da chave";
    // No person has this key, so the call ends in a 404 instead of running on whatever row the
    // screen was on.
    EXPECT_EQ(cliente_.Post(kTela + "/actions/actTesteArquivo", {{"chave", {{"CODIGOPESSOA", -5}}}}).status,
              404);
    // An action that makes no file leaves the member out altogether. This one also opens an edit,
    // which the next line cancels.
    EXPECT_FALSE(cliente_.Post(kTela + "/actions/actDataSetEdit").json.contains("arquivo"));
    ASSERT_EQ(cliente_.Post(kTela + "/cancel").status, 200);
}

TEST_F(ApiTelasTest, AcaoQuePedeUmTextoPerguntaERecebeOTexto) {
    auto r = cliente_.Post(kTela + "/actions/actTesteNome");
    ASSERT_EQ(r.status, 409) << r.corpo;
    // A reference into r, so it has to be read before r receives the next answer in the loop
    // below.
    const auto& pergunta = r.json["question"];
    EXPECT_EQ(pergunta["id"], "TelaTesteWeb.Nome");
    EXPECT_EQ(pergunta["tipo"], "texto");
    EXPECT_EQ(pergunta["titulo"], "Pesquisa");
    EXPECT_EQ(pergunta["texto"], "Informe o nome");
    EXPECT_EQ(pergunta["valor"], "Ma");

    struct Caso {
        nlohmann::json resposta;
        std::string procurado;
    };
    // An empty text is a real answer and not a cancel: it replaces the "Maria da Silva" stored
    // just before. Digits stay a text.
    for (const auto& c : {Caso{"Maria da Silva", "Maria da Silva"}, Caso{"", ""}, Caso{"123", "123"}}) {
        r = cliente_.Post(kTela + "/actions/actTesteNome",
                          {{"respostas", {{"TelaTesteWeb.Nome", c.resposta}}}});
        ASSERT_EQ(r.status, 200) << c.resposta << ": " << r.corpo;
        EXPECT_EQ(cliente_.Post(kTela + "/methods/Procurado").json["resultado"]["nome"], c.procurado);
    }
}

TEST_F(ApiTelasTest, ValoresDeTipoErradoDao400ComONome) {
    // The field cases below need a row open for typing, so a refusal there is about the value and
    // not about the state of the screen.
    ASSERT_EQ(cliente_.Post(kTela + "/insert").status, 200);
    // This is 2^64 - 1, one more step than the 99999999999 case, which already passes the range of
    // a 32-bit int. Cut to a signed 64-bit number it would read as -1 and slip through a range
    // check, so it has to be refused before any such conversion.
    const auto grande = nlohmann::json::parse("18446744073709551615");
    struct Caso {
        std::string metodo, caminho;
        nlohmann::json corpo;
        std::string nome;
    };
    // In these braces {1} builds a list with one element and {{"v", 1}} builds an object. The last
    // text of each case is the name the message must contain: the argument, the field or the id of
    // the question. True is not taken as 1, and 1.5 is refused rather than rounded. In the case
    // sent as a list, 2 is a good AVezes, so the fault lies in the second position, ATexto.
    const Caso casos[] = {
        {"POST", "/methods/TiposCloud", {{"AVezes", "duas"}}, "AVezes"},
        {"POST", "/methods/TiposCloud", {{"AVezes", {{"n", 2}}}}, "AVezes"},
        {"POST", "/methods/TiposCloud", {{"AVezes", {2}}}, "AVezes"},
        {"POST", "/methods/TiposCloud", {{"AVezes", true}}, "AVezes"},
        {"POST", "/methods/TiposCloud", {{"AVezes", 1.5}}, "AVezes"},
        {"POST", "/methods/TiposCloud", {{"AVezes", 99999999999}}, "AVezes"},
        {"POST", "/methods/TiposCloud", {{"AVezes", grande}}, "AVezes"},
        {"POST", "/methods/TiposCloud", nlohmann::json::array({2, {{"a", 1}}}), "ATexto"},
        {"POST", "/methods/TiposCloud", {{"ATexto", nlohmann::json::array()}}, "ATexto"},
        {"POST", "/methods/TiposCloud", {{"ATexto", false}}, "ATexto"},
        {"POST", "/methods/EcoAjax", {{"empresa", {{"codigo", 1}}}}, "empresa"},
        {"POST", "/methods/EcoAjax", {{"CodigoEmpresa", {1}}}, "CodigoEmpresa"},
        {"POST", "/methods/EcoAjax", {{"respostas", {1}}}, "respostas"},
        {"PUT", "/fields/NOMEPESSOA", {{"valor", {1}}}, "NOMEPESSOA"},
        {"PUT", "/fields/TIPOINSCR", {{"valor", {{"v", 1}}}}, "TIPOINSCR"},
        {"PUT",
         "/fields/TIPOINSCR",
         {{"valor", 1}, {"respostas", {{"Pergunta", {{"botao", 1}}}}}},
         "Pergunta"},
        {"POST", "/cancel", {{"respostas", "sim"}}, "respostas"},
    };
    for (const auto& c : casos) {
        // The table mixes POST and PUT, so the verb comes from the case.
        const auto r = cliente_.Enviar(c.metodo, kTela + c.caminho, c.corpo.dump());
        EXPECT_EQ(r.status, 400) << c.caminho << " " << c.corpo << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find(c.nome), std::string::npos) << c.corpo << ": " << r.corpo;
    }
    // Closes the insert before the key cases, which ask to edit or delete rows.
    ASSERT_EQ(cliente_.Post(kTela + "/cancel").status, 200);
    // Either the key as a whole is not an object, or the value inside it is not a plain one. The
    // message names chave in the first situation and the key field in the second.
    const Caso chaves[] = {
        {"POST", "/edit", {{"chave", "1"}}, "chave"},
        {"POST", "/edit", {{"chave", {{"CODIGOPESSOA", {{"v", 1}}}}}}, "CODIGOPESSOA"},
        {"POST", "/edit", {{"chave", {{"CODIGOPESSOA", {1}}}}}, "CODIGOPESSOA"},
        {"DELETE", "/rows", {{"chave", 5}}, "chave"},
        {"DELETE", "/rows", {{"chave", {{"CODIGOPESSOA", {1}}}}}, "CODIGOPESSOA"},
    };
    for (const auto& c : chaves) {
        const auto r = cliente_.Enviar(c.metodo, kTela + c.caminho, c.corpo.dump());
        EXPECT_EQ(r.status, 400) << c.caminho << " " << c.corpo << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find(c.nome), std::string::npos) << c.corpo << ": " << r.corpo;
    }

    // A method's arguments by name, by position or alone; numbers and their texts stand for each other.
    struct Lido {
        nlohmann::json corpo;
        nlohmann::json resultado;
    };
    // The text "3" is read as the number 3 and the number 12 as the text "12". A lone 5 counts as
    // the first argument, so texto keeps its default, and a null is treated as if the argument had
    // not been sent.
    const Lido lidos[] = {
        {{{"AVezes", "3"}, {"ATexto", 12}}, {{"vezes", 3}, {"texto", "12"}}},
        {nlohmann::json::array({4, "x"}), {{"vezes", 4}, {"texto", "x"}}},
        {5, {{"vezes", 5}, {"texto", ""}}},
        {{{"AVezes", nullptr}}, {{"vezes", 1}, {"texto", ""}}},
    };
    for (const auto& l : lidos) {
        const auto r = cliente_.Post(kTela + "/methods/TiposCloud", l.corpo);
        ASSERT_EQ(r.status, 200) << l.corpo << ": " << r.corpo;
        EXPECT_EQ(r.json["resultado"], l.resultado) << l.corpo;
    }
}

// Reaches the establishments through the company on screen: the detail's rows follow the master's
// current row, and a row being inserted in the detail also blocks reads of the master.
TEST_F(ApiTelasTest, DetalheAlcancadoPeloMestre) {
    const std::string mestre = "/api/screens/TEmpresasTesteWeb";
    auto r = cliente_.Get(mestre);
    ASSERT_EQ(r.status, 200) << r.corpo;
    // A detail declared without a page name has no nome in the answer and is addressed by its
    // class, again with or without the leading T.
    EXPECT_EQ(r.json["detalhes"],
              nlohmann::json::parse(R"([{"classe": "TNurexDMEstab", "camposLigacao": ["CODIGOEMPRESA"]}])"));
    const auto empresa = r.json["registro"]["CODIGOEMPRESA"].get<std::int64_t>();
    r = cliente_.Get(mestre + "/details/NurexDMEstab");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["classe"], "TNurexDMEstab");
    r = cliente_.Get(mestre + "/details/NurexDMEstab/rows");
    ASSERT_EQ(r.status, 200) << r.corpo;
    auto con = servidor_.Banco().Conectar();
    // Compares with a count by the company's key, so the total covers that company's
    // establishments and not the whole table.
    EXPECT_EQ(r.json["total"],
              TnDMSQLDataSet(*con)
                  .PegarValorCampo("ESTAB", "COUNT(*)", "CODIGOEMPRESA = :p", {Variant(empresa)})
                  .AsInt64());
    for (const auto& linha : r.json["linhas"])
        EXPECT_EQ(linha["CODIGOEMPRESA"], empresa);
    // A new detail row takes the link from the master.
    r = cliente_.Post(mestre + "/details/NurexDMEstab/insert");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["registro"]["CODIGOEMPRESA"], empresa);
    // Reading the master's or the detail's rows again would drop the new row (and send what is typed next to
    // another row): refused, and the row stays.
    for (const auto& leitura : {mestre + "/rows", mestre + "/details/NurexDMEstab/rows"})
        EXPECT_EQ(cliente_.Get(leitura).status, 409) << leitura;
    EXPECT_EQ(cliente_.Get(mestre + "/details/NurexDMEstab").json["estado"], "insert");
    ASSERT_EQ(cliente_.Post(mestre + "/details/NurexDMEstab/cancel").status, 200);
    EXPECT_EQ(cliente_.Get(mestre + "/details/NurexDMEstab/rows").status, 200);
    // The class exists as a screen of its own, but it is not a detail of this master, so it is not
    // found under it.
    EXPECT_EQ(cliente_.Get(mestre + "/details/TNurexDMPessoa").status, 404);
}

// Covers what the module sets in code: two pages over one detail class, the order and layout of
// the fields, and a lookup added to the name.
TEST_F(ApiTelasTest, PaginasDeDetalheELayoutDosCampos) {
    const std::string mestre = "/api/screens/TEmpresasPaginasTesteWeb";
    auto r = cliente_.Get(mestre);
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["detalhes"], nlohmann::json::parse(R"([
        {"classe": "TNurexDMEstab", "nome": "filial", "caption": "Filial",
         "camposLigacao": ["CODIGOEMPRESA", "ESTABFILIAL"], "camposDetalhe": ["CODIGOEMPRESA", "CODIGOESTAB"]},
        {"classe": "TNurexDMEstab", "nome": "todos", "caption": "Estabelecimentos",
         "camposLigacao": ["CODIGOEMPRESA"], "camposDetalhe": ["CODIGOEMPRESA"]}])"));
    // The module's order and layout; the members it did not set are not sent.
    std::vector<std::string> ordem;
    for (const auto& campo : r.json["camposDefinicao"])
        ordem.push_back(campo["nome"]);
    EXPECT_EQ(ordem, (std::vector<std::string>{"CODIGOEMPRESA", "ESTABFILIAL", "NOMEEMPRESA"}));
    // Nothing was set for CODIGOEMPRESA, so it has no layout; a member that is absent reads as
    // null here as well.
    EXPECT_EQ(r.json["camposDefinicao"][0]["layout"], nullptr);
    EXPECT_EQ(r.json["camposDefinicao"][2]["layout"], nlohmann::json::parse(R"({
        "grupoLinha": "LINHA1", "grupoNome": "", "colunas": 3,
        "consulta": {"classe": "TNurexDCEmpresa", "camposBusca": ["NOMEEMPRESA", "CODIGOEMPRESA"],
                     "camposExibidos": ["CODIGOEMPRESA", "NOMEEMPRESA"], "camposChave": ["CODIGOEMPRESA"]}})"));

    const auto empresa = r.json["registro"]["CODIGOEMPRESA"].get<std::int64_t>();
    auto con = servidor_.Banco().Conectar();
    // The extra condition is joined to the company filter as text, so it must be empty or start
    // with " AND ".
    const auto estabs = [&](const std::string& condicao) {
        return TnDMSQLDataSet(*con)
            .PegarValorCampo("ESTAB", "COUNT(*)", "CODIGOEMPRESA = :p" + condicao, {Variant(empresa)})
            .AsInt64();
    };
    struct CasoPaginaWeb {
        const char* pagina;
        std::int64_t total;
    };
    for (const auto& c :
         {CasoPaginaWeb{"filial", estabs(" AND CODIGOESTAB = 2")}, CasoPaginaWeb{"TODOS", estabs("")}}) {
        SCOPED_TRACE(c.pagina);
        r = cliente_.Get(mestre + "/details/" + c.pagina + "/rows");
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(r.json["total"], c.total);
        for (const auto& linha : r.json["linhas"])
            EXPECT_EQ(linha["CODIGOEMPRESA"], empresa);
    }
    // A new row of the branch page takes the establishment from the master's field of another name.
    r = cliente_.Post(mestre + "/details/filial/insert");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["registro"]["CODIGOEMPRESA"], empresa);
    // The 2 comes from ESTABFILIAL in the master's row; nothing was typed in the detail.
    EXPECT_EQ(r.json["registro"]["CODIGOESTAB"], 2);
    ASSERT_EQ(cliente_.Post(mestre + "/details/filial/cancel").status, 200);
    EXPECT_EQ(cliente_.Get(mestre + "/details/matriz").status, 404);

    // The lookup the module set: the text is searched in each named column.
    struct CasoConsultaLayout {
        const char* texto;
        std::int64_t empresa;
    };
    for (const auto& c : {CasoConsultaLayout{"verde", 2}, CasoConsultaLayout{"3", 3}}) {
        SCOPED_TRACE(c.texto);
        r = cliente_.Get(mestre + "/lookup/NOMEEMPRESA?texto=" + c.texto);
        ASSERT_EQ(r.status, 200) << r.corpo;
        EXPECT_EQ(r.json["classe"], "TNurexDCEmpresa");
        ASSERT_EQ(r.json["linhas"].size(), 1u);
        EXPECT_EQ(r.json["linhas"][0]["CODIGOEMPRESA"], c.empresa);
    }
    // No lookup was set for this field, so the route is not found even though the field is on the
    // screen.
    EXPECT_EQ(cliente_.Get(mestre + "/lookup/ESTABFILIAL").status, 404);
}

// An open screen belongs to its session, its class and its tag. An insert left open in one of them
// is used to show that the others still start in browse.
TEST_F(ApiTelasTest, SessoesETagsTemTelasProprias) {
    ASSERT_EQ(cliente_.Post(kTela + "/insert").status, 200);
    EXPECT_EQ(cliente_.Get(kTela).json["estado"], "insert");
    // The same class under a tag, and in another session, is another instance.
    EXPECT_EQ(cliente_.Get(kTela + "?tag=2").json["estado"], "browse");
    // The same administrator logs in again, so it is the session and not the user that separates
    // the screens.
    auto outro = servidor_.ClienteAdministrador();
    EXPECT_EQ(outro.Get(kTela).json["estado"], "browse");
    // Closing drops the edit; opening again starts anew.
    const auto fechar = cliente_.Delete(kTela);
    // Closing needs no cancel first: the insert is still open at this point and is dropped with
    // the screen.
    ASSERT_EQ(fechar.status, 200) << fechar.corpo;
    EXPECT_TRUE(fechar.json["fechada"].get<bool>());
    EXPECT_EQ(cliente_.Get(kTela).json["estado"], "browse");
}

// Checks that the right is asked for on each way into a screen: by class, by its rows and by its
// menu action.
TEST_F(ApiTelasTest, SemDireitoDaClasseRecusa) {
    {
        auto con = servidor_.Banco().Conectar();
        // The user may work in company 1, so the refusals below come from the missing right and
        // not from the company.
        const auto usuario =
            CriarUsuario(*con, {.login = "telasemdireito", .senha = "segredo-1", .empresas = {1}});
        // Any grant switches rights control on; this user gets another right only.
        ExecutarSQL(*con, "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) VALUES (:pU, :pD)",
                    {Variant(usuario.codigo), Variant("actOutraCoisa")});
    }
    // A client of its own, because the fixture's client is logged in as administrator.
    ClienteWeb cliente(servidor_.Porta());
    ASSERT_EQ(cliente.Login("telasemdireito", "segredo-1").status, 200);
    EXPECT_EQ(cliente.Get("/api/screens/TNurexDMPessoa").status, 403);
    EXPECT_EQ(cliente.Get("/api/screens/TNurexDMPessoa/rows").status, 403);
    EXPECT_EQ(cliente.Get("/api/screens?acao=actTNurexDMPessoa").status, 403);
    // A class without a controlled action stays open to everyone.
    EXPECT_EQ(cliente.Get(kTela).status, 200);
}

// The browser shows a notice as a question with its one button, unlike a batch run.
TEST(DialogosWebTest, AvisoDeUmBotaoViraPergunta) {
    // With no answers given, the first question asked has nothing to resolve it.
    DialogosWeb dialogos(std::map<std::string, std::string>{});
    const Pergunta aviso{
        .id = "PlanoLimpo", .texto = "Plano limpo.", .tipo = TipoDialogo::Informacao, .botoes = {"Ok"}};
    // One button leaves no choice to make, yet the call still stops, so that the user gets to see
    // the notice.
    EXPECT_THROW(dialogos.Perguntar(aviso), EPerguntaSemResposta);
    // The question is kept after the exception, which is where the id and text for the answer to
    // the browser can be read from.
    ASSERT_TRUE(dialogos.SemResposta().has_value());
    EXPECT_EQ(dialogos.SemResposta()->id, "PlanoLimpo");
}

// A value the module works out beside the declared fields is described with its caption and shown, never
// typed: no change reaches it and the grid cannot order by it.
TEST_F(ApiTelasTest, CamposCalculadosDoModuloNaDefinicao) {
    const std::string tela = "/api/screens/TEmpresasCalculoTesteWeb";
    auto r = cliente_.Get(tela);
    ASSERT_EQ(r.status, 200) << r.corpo;
    std::map<std::string, nlohmann::json> campos;
    // Kept beside the map because the map sorts by name and would lose the order in which the
    // fields were sent.
    std::vector<std::string> ordem;
    for (const auto& campo : r.json["camposDefinicao"]) {
        campos[campo["nome"]] = campo;
        ordem.push_back(campo["nome"]);
    }
    EXPECT_EQ(ordem, (std::vector<std::string>{"CODIGOEMPRESA", "NOMEEMPRESA", "RESUMO", "INTERNO"}));
    EXPECT_EQ(campos["NOMEEMPRESA"]["calculado"], false);
    const auto& resumo = campos["RESUMO"];
    EXPECT_EQ(resumo["caption"], "Resumo");
    EXPECT_EQ(resumo["tipo"], "String");
    EXPECT_EQ(resumo["calculado"], true);
    EXPECT_EQ(resumo["visivel"], true);
    EXPECT_EQ(resumo["somenteLeitura"], true);
    // The field is visible but disabled, so the client shows the text without letting the user
    // type in it.
    EXPECT_EQ(resumo["estado"]["habilitado"], false);
    EXPECT_EQ(campos["INTERNO"]["visivel"], false);
    const auto empresa = r.json["registro"]["CODIGOEMPRESA"].get<std::int64_t>();
    EXPECT_EQ(r.json["registro"]["RESUMO"], "Empresa " + std::to_string(empresa));

    // The edit is opened first, so the refusal that follows cannot be put down to the screen being
    // in browse.
    ASSERT_EQ(cliente_.Post(tela + "/edit", {{"chave", {{"CODIGOEMPRESA", empresa}}}}).status, 200);
    // For typing, a calculated field answers like one that does not exist, although the definition
    // lists it.
    EXPECT_EQ(cliente_.Put(tela + "/fields/RESUMO", {{"valor", "outro"}}).status, 404);
    ASSERT_EQ(cliente_.Post(tela + "/cancel").status, 200);
    // RESUMO is worked out after the rows are read and is not a column of the query, so ordering
    // by it is a bad request.
    EXPECT_EQ(cliente_.Get(tela + "/rows?order=RESUMO").status, 400);
}

} // namespace
} // namespace fw::web
