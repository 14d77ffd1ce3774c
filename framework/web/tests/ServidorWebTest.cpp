/*
 * Runs real servers on local ports and drives them over HTTP with a small client, checking status
 * codes, cookies and JSON replies. The client carries the cookie and token from its login into
 * later requests, so copying a client or making a second one is how a test gets the same session
 * or another one. Two routes registered at namespace scope answer with an echo or a thrown
 * database error, so the checks around a handler show apart from real API code. The menu tests
 * register their own actions first, then read the menu through the API.
 */
#include "framework/base/Texto.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/RotasWeb.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace fw::web {
namespace {

using teste::ClienteWeb;
using teste::ServidorWebTeste;

// A state-changing route of the test itself, to see the server's checks apart from any API unit.
RespostaWeb Eco(ContextoWeb& ctx) {
    // Needs a body that parses and a session with a user, so a 200 from this route shows that the
    // request got past the checks with both.
    return RespostaWeb::Json({{"corpo", ctx.pedido.Json()}, {"usuario", ctx.GetSessao().GetUsuario().nome}});
}
// Built with the other namespace-scope objects before the test bodies run, so the route is already
// registered when a test creates its server.
const RegistrarRota rotaEco{{"POST", "/api/test-echo/{x}", &Eco}};

RespostaWeb ErroDoBanco(ContextoWeb& ctx) {
    // The path segment is the numeric value of the enum, as the test writes it with
    // std::to_string; a segment that is not a number makes std::stoi throw instead.
    const auto tipo = static_cast<TipoErroBanco>(std::stoi(ctx.pedido.partes.at(0)));
    // Code and message are the same for each type, so differences between the replies come from
    // the type alone. The bracketed SQL is the text the test looks for in the reply.
    throw EBancoDados(tipo, "19",
                      "UNIQUE constraint failed: PESSOA.CODIGOPESSOA [INSERT INTO PESSOA VALUES (1)]");
}
const RegistrarRota rotaErroBanco{{"POST", "/api/test-db-error/{tipo}", &ErroDoBanco}};

class TDMMenuJuntoWeb : public TnDM {
public:
    using TnDM::TnDM;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own server and
// without sessions left by another test.
class ServidorWebTest : public ::testing::Test {
protected:
    ServidorWebTeste servidor_;
};

TEST_F(ServidorWebTest, LoginDaCookieHttpOnlyETokenESessaoComSelecao) {
    ClienteWeb cliente(servidor_.Porta());
    const auto r = cliente.Login("admin", servidor_.SenhaAdministrador());
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto cookie = r.cabecalhos.find("Set-Cookie")->second;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_FALSE(cliente.csrf.empty());
    EXPECT_EQ(r.json["usuario"]["nome"], "admin");
    EXPECT_TRUE(r.json["selecao"]["empresa"].is_number_integer());
    EXPECT_FALSE(r.json["empresas"].empty());

    const auto sessao = cliente.Get("/api/session");
    EXPECT_EQ(sessao.status, 200);
    // The session route hands back the same token the login gave, so a client that holds the
    // cookie can read its token again.
    EXPECT_EQ(sessao.json["csrf"], cliente.csrf);
    // Logout ends the session for good.
    EXPECT_EQ(cliente.Post("/api/logout").status, 200);
    EXPECT_EQ(cliente.Get("/api/session").status, 401);
}

TEST_F(ServidorWebTest, LoginErradoNaoAbreSessao) {
    struct Caso {
        std::string login, senha;
    };
    // A wrong password, an unknown login and an empty password must get the same status and
    // message, so the reply does not tell whether a login exists.
    for (const auto& c : {Caso{"admin", "errada"}, Caso{"ninguem", "x"}, Caso{"admin", ""}}) {
        ClienteWeb cliente(servidor_.Porta());
        const auto r = cliente.Login(c.login, c.senha);
        EXPECT_EQ(r.status, 401) << c.login;
        EXPECT_EQ(r.json["message"], "Login ou senha inválidos");
        EXPECT_EQ(r.cabecalhos.count("Set-Cookie"), 0u);
    }
    // Zero is exact here because this test makes no successful login on its server: a session
    // opened and then abandoned by a failed attempt would be counted.
    EXPECT_EQ(servidor_.Servidor().SessoesAtivas(), 0u);
}

TEST_F(ServidorWebTest, SemSessaoOuSemTokenRecusa) {
    auto cliente = servidor_.ClienteAdministrador();
    const nlohmann::json corpo{{"a", 1}};
    // The same request passes with cookie and token, so the refusals below come from what each
    // client lacks and not from the route or the body.
    EXPECT_EQ(cliente.Post("/api/test-echo/1", corpo).status, 200);

    // Without a cookie, or with one the server never issued, there is no session and the answer is
    // 401. A live session with a bad token gets 403 instead.
    ClienteWeb semSessao(servidor_.Porta());
    EXPECT_EQ(semSessao.Get("/api/menu").status, 401);
    semSessao.cookie = "vorn_sessao=inventada";
    EXPECT_EQ(semSessao.Get("/api/menu").status, 401);

    // The copy keeps the cookie and so shares the session; only the token changes. An empty token
    // and a wrong one are refused alike.
    auto semToken = cliente;
    semToken.csrf.clear();
    EXPECT_EQ(semToken.Post("/api/test-echo/1", corpo).status, 403);
    semToken.csrf = "outro";
    EXPECT_EQ(semToken.Post("/api/test-echo/1", corpo).status, 403);
    // Reading needs no token.
    EXPECT_EQ(semToken.Get("/api/session").status, 200);
}

TEST_F(ServidorWebTest, EntradaRuimResponde4xxClaro) {
    auto cliente = servidor_.ClienteAdministrador();
    struct Caso {
        std::string metodo, caminho, corpo;
        int status;
    };
    // 400 is for input that cannot be read or has the wrong type, 422 for valid dates in the wrong
    // order (start 2026-12-01, end 2026-01-01). A known path with another method gives 405, an
    // unknown path 404. An array is a valid body for the echo. Nesting is accepted up to 64
    // levels: 64 brackets give 200, 65 give 400.
    const Caso casos[] = {
        {"POST", "/api/test-echo/1", "{not json", 400},
        {"POST", "/api/test-echo/1", "[1,2]", 200},
        {"GET", "/api/nao-existe", "", 404},
        {"DELETE", "/api/session", "", 405},
        {"PUT", "/api/selection", R"({"empresa": "um"})", 400},
        {"PUT", "/api/selection", R"({"inicio": "31/02/2026"})", 400},
        {"PUT", "/api/selection", R"({"inicio": "2026-12-01", "fim": "2026-01-01"})", 422},
        {"POST", "/api/login", R"({"login": 1})", 400},
        {"GET", "/api/" + std::string(7000, 'a'), "", 404},
        // Too deep to copy or walk safely, and numbers no double holds.
        {"POST", "/api/test-echo/1", std::string(100000, '[') + std::string(100000, ']'), 400},
        {"POST", "/api/test-echo/1", std::string(65, '[') + std::string(65, ']'), 400},
        {"POST", "/api/test-echo/1", std::string(64, '[') + std::string(64, ']'), 200},
        {"POST", "/api/test-echo/1", R"({"valor": 1e999})", 400},
        {"POST", "/api/login", R"({"login": "admin", "senha": -1e400})", 400},
        {"PUT", "/api/selection", R"({"empresa": 1e400})", 400},
    };
    // One client sends all the cases, so a bad request that ended its session would make the later
    // 200 cases fail.
    for (const auto& c : casos) {
        const auto r = cliente.Enviar(c.metodo, c.caminho, c.corpo);
        EXPECT_EQ(r.status, c.status) << c.metodo << " " << c.caminho << " " << c.corpo << ": " << r.corpo;
        if (r.status >= 400) {
            EXPECT_TRUE(r.json.contains("message")) << r.corpo;
        }
    }
    // These 40 MiB are not JSON either, so 413 instead of 400 shows that the size is checked
    // before the body is parsed.
    const auto grande = cliente.Enviar("POST", "/api/test-echo/1", std::string(40 * 1024 * 1024, 'x'));
    EXPECT_EQ(grande.status, 413);
    // The server is still there.
    EXPECT_EQ(cliente.Get("/api/session").status, 200);
}

TEST_F(ServidorWebTest, ErroDoBancoNaoMostraOComando) {
    auto cliente = servidor_.ClienteAdministrador();
    struct Caso {
        TipoErroBanco tipo;
        int status;
        std::string mensagem;
    };
    // A lock answers 503 because the same request can succeed later; the other two answer 422,
    // since repeating them unchanged does not help.
    const Caso casos[] = {
        {TipoErroBanco::ChaveDuplicada, 422, "Registro já existe: violação de chave primária."},
        {TipoErroBanco::Outro, 422, "O banco de dados recusou a operação"},
        {TipoErroBanco::Bloqueio, 503, "Registro bloqueado por outro usuário. Tente novamente."},
    };
    for (const auto& c : casos) {
        const auto r = cliente.Post("/api/test-db-error/" + std::to_string(static_cast<int>(c.tipo)));
        EXPECT_EQ(r.status, c.status) << r.corpo;
        EXPECT_EQ(r.json["message"], c.mensagem);
        // Searches the whole raw body, so the command would also be found in a field other than
        // the message.
        EXPECT_EQ(r.corpo.find("INSERT"), std::string::npos) << r.corpo;
    }
}

TEST_F(ServidorWebTest, EmpresaQueOUsuarioNaoVeERecusada) {
    ClienteWeb cliente(servidor_.Porta());
    const auto login = cliente.Login("contador", servidor_.SenhaContador());
    ASSERT_EQ(login.status, 200) << login.corpo;
    // This user sees two companies and starts in company 1. Company 2 is accepted below, while
    // company 3 stands for one outside the user's list.
    EXPECT_EQ(login.json["selecao"]["empresa"], 1);
    EXPECT_EQ(login.json["empresas"].size(), 2u);

    // The company is named in three places: the selection's body, the body of an unrelated route
    // and the query string. The echo handler checks no company itself, so its 403 comes from the
    // server's common check.
    EXPECT_EQ(cliente.Put("/api/selection", {{"empresa", 3}}).status, 403);
    EXPECT_EQ(cliente.Post("/api/test-echo/1", {{"CodigoEmpresa", 3}}).status, 403);
    EXPECT_EQ(cliente.Get("/api/session?empresa=3").status, 403);
    // Blanks or a byte-order mark before the body do not hide the company from the check.
    for (const std::string antes : {" ", "\n\t", "\xEF\xBB\xBF"})
        EXPECT_EQ(cliente.Enviar("PUT", "/api/selection", antes + R"({"empresa": 3})").status, 403) << antes;
    EXPECT_EQ(cliente.Put("/api/selection", {{"empresa", 2}}).status, 200);

    auto admin = servidor_.ClienteAdministrador();
    EXPECT_EQ(admin.Put("/api/selection", {{"empresa", 2}}).status, 200);
    // The administrator gets 403 for company 999 too, the same answer as for a company that a user
    // may not see.
    EXPECT_EQ(admin.Put("/api/selection", {{"empresa", 999}}).status, 403);
}

TEST_F(ServidorWebTest, SelecaoEGlobaisDaSessao) {
    auto cliente = servidor_.ClienteAdministrador();
    // Dates come in as day/month/year or as ISO, even mixed in one request, and go out as ISO:
    // 01/03/2026 becomes 2026-03-01, the first of March.
    auto r = cliente.Put("/api/selection", {{"empresa", 1}, {"inicio", "01/03/2026"}, {"fim", "2026-03-31"}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_EQ(r.json["selecao"]["inicio"], "2026-03-01");
    EXPECT_EQ(r.json["selecao"]["fim"], "2026-03-31");
    // An establishment that the selected company lacks is a 422, unlike an unknown company, which
    // is a 403.
    EXPECT_EQ(cliente.Put("/api/selection", {{"estab", 999}}).status, 422);
    // A date that does not exist is told as the user writes dates, with no member name.
    r = cliente.Put("/api/selection", {{"inicio", "2026-02-31"}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json["message"], "Data inválida: 31/02/2026");

    r = cliente.Put("/api/globals", {{"FiltroLcto", " "}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    // A single blank is a value of its own and must come back untrimmed.
    EXPECT_EQ(r.json["FiltroLcto"], " ");
    EXPECT_EQ(cliente.Put("/api/globals", {{"X", 1}}).status, 400);
    // Another user's session has its own.
    ClienteWeb outro = servidor_.ClienteAdministrador();
    // Both clients log in as the administrator, so it is the session, not the user, that keeps the
    // global apart.
    EXPECT_FALSE(outro.Get("/api/globals").json.contains("FiltroLcto"));
}

// The selection offers a company's establishments by code and name; only of a company the user sees.
TEST_F(ServidorWebTest, EstabelecimentosDaEmpresaParaASelecao) {
    ClienteWeb cliente(servidor_.Porta());
    ASSERT_EQ(cliente.Login("contador", servidor_.SenhaContador()).status, 200);
    const auto r = cliente.Get("/api/selection/establishments?empresa=1");
    ASSERT_EQ(r.status, 200) << r.corpo;
    const auto& lista = r.json["estabelecimentos"];
    ASSERT_FALSE(lista.empty()) << r.corpo;
    // The assertion above that the list is not empty matters: with no items both loops would pass
    // without checking anything.
    for (std::size_t i = 0; i < lista.size(); ++i)
        EXPECT_FALSE(lista[i]["nome"].get<std::string>().empty()) << lista[i];
    // Starts at 1 to compare each item with the one before it. The strict comparison demands
    // rising codes and also rejects a repeated one.
    for (std::size_t i = 1; i < lista.size(); ++i)
        EXPECT_LT(lista[i - 1]["codigo"].get<int>(), lista[i]["codigo"].get<int>());
    EXPECT_EQ(cliente.Get("/api/selection/establishments?empresa=3").status, 403);
    EXPECT_EQ(cliente.Get("/api/selection/establishments").status, 400);
}

TEST_F(ServidorWebTest, MenuSoComAcoesPermitidas) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto r = cliente.Get("/api/menu");
    ASSERT_EQ(r.status, 200) << r.corpo;
    EXPECT_TRUE(r.json.contains("menu"));
    EXPECT_TRUE(r.json["formulario"].is_null());
}

TEST_F(ServidorWebTest, MenuJuntaCategoriasDeMesmoNome) {
    const auto acao = [](std::string categoria, std::string caption, std::string nome, int ordem) {
        AcaoMenu a;
        a.categoria = std::move(categoria);
        a.caption = std::move(caption);
        a.nome = std::move(nome);
        a.ordem = ordem;
        a.controlaDireito = false;
        return a;
    };
    const RegistrarClasse<TDMMenuJuntoWeb> classe{
        "TMenuJuntoWebTeste", {}, [acao](ListaAcoes& lista, const std::set<int>&) {
            // A backslash separates the levels of a category, and the leading number of a level is
            // not part of its name. The three entries thus share one path, "Menu Junto Web" then
            // "Parte", despite different numbers and letter case.
            lista.push_back(acao("91 Menu Junto Web\\10 Parte", "Primeira", "actMenuJuntoUm", 1));
            lista.push_back(acao("19 MENU JUNTO WEB\\20 parte", "Segunda", "actMenuJuntoDois", 2));
            lista.push_back(acao("19 Menu Junto Web\\10 Parte", "PRIMEIRA", "actMenuJuntoTres", 3));
        }};
    auto cliente = servidor_.ClienteAdministrador();
    const auto r = cliente.Get("/api/menu");
    ASSERT_EQ(r.status, 200) << r.corpo;
    std::vector<nlohmann::json> juntos;
    // MesmoTexto is used because the merged node may keep the spelling in capitals. Categories
    // left unmerged would give more than one match here.
    for (const auto& no : r.json["menu"]["filhos"])
        if (MesmoTexto(no["nome"].get<std::string>(), "Menu Junto Web")) juntos.push_back(no);
    ASSERT_EQ(juntos.size(), 1u) << r.corpo;
    // The lowest number wins, so 19 replaces 91 although 91 was listed first; of the two segments
    // with 19, the first listed stays. One level down, 10 wins over 20 in the same way.
    EXPECT_EQ(juntos[0]["segmento"], "19 MENU JUNTO WEB");
    ASSERT_EQ(juntos[0]["filhos"].size(), 1u) << juntos[0].dump();
    const auto& parte = juntos[0]["filhos"][0];
    EXPECT_EQ(parte["segmento"], "10 Parte");
    std::vector<std::string> acoes;
    for (const auto& a : parte["acoes"])
        acoes.push_back(a["nome"].get<std::string>());
    // The two entries captioned "Primeira" show once: the first by order.
    EXPECT_EQ(acoes, (std::vector<std::string>{"actMenuJuntoUm", "actMenuJuntoDois"}));
}

// The entries of the menu's tree, by action name.
void NomesDoMenu(const nlohmann::json& no, std::set<std::string>& nomes) {
    // An action can hold entries of its own, so it is walked as a node too. Both "acoes" and
    // "filhos" must exist on each node, because reading a const json does not create a missing
    // key.
    for (const auto& acao : no["acoes"]) {
        nomes.insert(acao["nome"].get<std::string>());
        NomesDoMenu(acao, nomes);
    }
    for (const auto& filho : no["filhos"])
        NomesDoMenu(filho, nomes);
}

// Each user's menu keeps the actions that user may use: the administrator all, a user with rights only the
// granted one, and the same after another user's menu was read.
TEST_F(ServidorWebTest, MenuSegueOsDireitosDeCadaUsuario) {
    const RegistrarClasse<TDMMenuJuntoWeb> classe{
        "TMenuDireitoWebTeste", {}, [](ListaAcoes& lista, const std::set<int>&) {
            // Unlike the merge test, this one leaves controlaDireito at its default, and the two
            // actions differ only by name, so the right granted below is what tells them apart.
            for (const auto* nome : {"actMenuDireitoConcedido", "actMenuDireitoNegado"}) {
                AcaoMenu a;
                a.categoria = "93 Menu Direito Web";
                a.caption = nome;
                a.nome = nome;
                lista.push_back(std::move(a));
            }
        }};
    {
        // The user and the right are stored before the login, and the connection goes out of scope
        // before the first request.
        auto con = servidor_.Banco().Conectar();
        const auto usuario =
            CriarUsuario(*con, {.login = "menudireito", .senha = "segredo-1", .empresas = {1}});
        // A right is a row that links the user's code to the action's name, so the text must equal
        // the nome registered above.
        ExecutarSQL(*con, "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) VALUES (:pU, :pD)",
                    {Variant(usuario.codigo), Variant("actMenuDireitoConcedido")});
    }
    ClienteWeb usuario(servidor_.Porta());
    ASSERT_EQ(usuario.Login("menudireito", "segredo-1").status, 200);
    auto admin = servidor_.ClienteAdministrador();
    const auto nomes = [](ClienteWeb& cliente) {
        const auto r = cliente.Get("/api/menu");
        EXPECT_EQ(r.status, 200) << r.corpo;
        std::set<std::string> todos;
        NomesDoMenu(r.json["menu"], todos);
        std::set<std::string> deste;
        // Other registered classes may add entries to the menu; keeping only this test's prefix
        // allows an exact comparison of sets.
        for (const auto& n : todos)
            if (n.starts_with("actMenuDireito")) deste.insert(n);
        return deste;
    };
    // The reads alternate between the users. If filtering for one user changed a shared list, the
    // administrator's second read would lack actMenuDireitoNegado.
    const std::set<std::string> ambos{"actMenuDireitoConcedido", "actMenuDireitoNegado"};
    EXPECT_EQ(nomes(admin), ambos);
    EXPECT_EQ(nomes(usuario), std::set<std::string>{"actMenuDireitoConcedido"});
    EXPECT_EQ(nomes(admin), ambos);
    EXPECT_EQ(nomes(usuario), std::set<std::string>{"actMenuDireitoConcedido"});
}

TEST(ServidorWebClienteTest, ServeOClienteCompiladoOuExplicaComoCompilar) {
    // No client folder is given, so "/" answers 200 with a page that names the build script, even
    // without a login.
    ServidorWebTeste semCliente;
    ClienteWeb anonimo(semCliente.Porta());
    auto r = anonimo.Get("/");
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.corpo.find("scripts/build-client.sh"), std::string::npos);

    // Declared before the server that reads from it, so it is destroyed after that server.
    teste::PastaTemporaria pasta;
    pasta.Criar("index.html", "<title>Vorn</title>");
    ServidorWebTeste comCliente({.pastaCliente = pasta.Caminho()});
    ClienteWeb outro(comCliente.Porta());
    r = outro.Get("/index.html");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.corpo, "<title>Vorn</title>");
    // A path that climbs out of the client folder is answered as not found.
    EXPECT_EQ(outro.Get("/../../etc/passwd").status, 404);
}

} // namespace
} // namespace fw::web

namespace fw::web {
namespace {

// A second server on a port in use is refused instead of sharing the port (and the requests) with the first.
TEST(ServidorWebPortaTest, SegundoServidorNaPortaEmUsoERecusado) {
    teste::ServidorWebTeste primeiro;
    // Takes the port the first server really got. The constructor stays outside the try, so the
    // refusal is expected from Iniciar and not from building the object.
    ServidorWeb segundo({.host = "127.0.0.1", .porta = primeiro.Porta()});
    try {
        segundo.Iniciar();
        FAIL() << "the port is in use";
    } catch (const ENError& e) {
        // Checks the text as well as the type, so an ENError with another cause does not pass for
        // a port in use.
        EXPECT_NE(std::string(e.what()).find("porta em uso"), std::string::npos) << e.what();
    }
    teste::ClienteWeb cliente(primeiro.Porta());
    // The refused start must leave the first server answering on its port.
    EXPECT_EQ(cliente.Get("/").status, 200);
}

} // namespace
} // namespace fw::web
