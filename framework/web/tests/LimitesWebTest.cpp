// What one user may hold on the web server (sessions, uploads, globals) and the back-off of failed logins,
// against a real server on the test database; the clock is the test's own, so nothing waits.

#include "framework/web/LimitesWeb.h"
#include "framework/base/Arquivos.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace fw::web {
namespace {

using teste::ClienteWeb;
using teste::ServidorWebTeste;

// A clock that moves only when the test says so.
struct RelogioLimitesWeb {
    std::shared_ptr<std::atomic<std::int64_t>> segundos = std::make_shared<std::atomic<std::int64_t>>(0);
    RelogioWeb Funcao() const {
        return [s = segundos] {
            return std::chrono::steady_clock::time_point{} + std::chrono::hours(1000) +
                   std::chrono::seconds(s->load());
        };
    }
    void Avancar(std::int64_t n) const { *segundos += n; }
};

// The data folder of the test, put back at the end; made before the server, which stores uploads there.
class PastaDadosLimitesWeb {
public:
    PastaDadosLimitesWeb() : anterior_(PegarPastaDados()) { DefinirPastaDados(pasta_.Caminho()); }
    ~PastaDadosLimitesWeb() { DefinirPastaDados(anterior_); }
    PastaDadosLimitesWeb(const PastaDadosLimitesWeb&) = delete;
    PastaDadosLimitesWeb& operator=(const PastaDadosLimitesWeb&) = delete;

    std::size_t ArquivosGuardados() const {
        std::size_t n = 0;
        const auto raiz = pasta_.Caminho() / "web-arquivos";
        if (!std::filesystem::exists(raiz)) return 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(raiz))
            n += e.is_regular_file() ? 1 : 0;
        return n;
    }

private:
    std::filesystem::path anterior_;
    teste::PastaTemporaria pasta_;
};

OpcoesServidorWeb OpcoesLimitesWeb(const RelogioLimitesWeb& relogio, LimitesWeb limites) {
    limites.relogio = relogio.Funcao();
    OpcoesServidorWeb o;
    o.limites = std::move(limites);
    return o;
}

ClienteWeb EntrarLimitesWeb(ServidorWebTeste& servidor, const std::string& login, const std::string& senha) {
    ClienteWeb cliente(servidor.Porta());
    const auto r = cliente.Login(login, senha);
    EXPECT_EQ(r.status, 200) << login << ": " << r.corpo;
    return cliente;
}

RespostaWebTeste EnviarArquivoLimitesWeb(ClienteWeb& cliente, std::size_t bytes) {
    return cliente.Enviar("POST", "/api/files", std::string(bytes, 'x'), "application/octet-stream");
}

TEST(LimitesWebTest, LoginAlemDoLimiteEncerraASessaoMenosUsadaDoMesmoUsuario) {
    RelogioLimitesWeb relogio;
    ServidorWebTeste servidor(OpcoesLimitesWeb(relogio, {.sessoesPorUsuario = 2}));
    auto contador = EntrarLimitesWeb(servidor, "contador", servidor.SenhaContador());
    auto primeira = servidor.ClienteAdministrador();
    auto segunda = servidor.ClienteAdministrador();
    // The first is used again, so the second becomes the one left behind.
    ASSERT_EQ(primeira.Get("/api/session").status, 200);
    auto terceira = servidor.ClienteAdministrador();

    struct Caso {
        const char* nome;
        ClienteWeb* cliente;
        int status;
    };
    const Caso casos[] = {
        {"primeira", &primeira, 200},
        {"segunda", &segunda, 401},
        {"terceira", &terceira, 200},
        {"outro usuário", &contador, 200},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.cliente->Get("/api/session").status, c.status) << c.nome;
    EXPECT_EQ(servidor.Servidor().SessoesAtivas(), 3u);

    // Many more logins keep the bound.
    for (int i = 0; i < 20; ++i)
        servidor.ClienteAdministrador();
    EXPECT_EQ(servidor.Servidor().SessoesAtivas(), 3u);
}

TEST(LimitesWebTest, EnviosDoUsuarioLimitadosEmQuantidadeEBytesOsMaisAntigosSaem) {
    PastaDadosLimitesWeb dados;
    RelogioLimitesWeb relogio;
    ServidorWebTeste servidor(
        OpcoesLimitesWeb(relogio, {.arquivosPorUsuario = 3, .bytesArquivosPorUsuario = 1000}));
    auto cliente = servidor.ClienteAdministrador();
    auto outraSessao = servidor.ClienteAdministrador();

    // Each step uploads from a session and then expects which of the uploads so far are still there.
    struct Passo {
        ClienteWeb* cliente;
        std::size_t bytes;
        std::vector<bool> restam;
    };
    const Passo passos[] = {
        {&cliente, 400, {true}},
        {&cliente, 400, {true, true}},
        // 1200 bytes: the oldest goes.
        {&cliente, 400, {false, true, true}},
        {&cliente, 10, {false, true, true, true}},
        // A fourth file: the oldest left goes, even when another session of the user uploads.
        {&outraSessao, 10, {false, false, true, true, true}},
    };
    std::vector<std::pair<ClienteWeb*, std::string>> enviados;
    for (const auto& p : passos) {
        const auto r = EnviarArquivoLimitesWeb(*p.cliente, p.bytes);
        ASSERT_EQ(r.status, 201) << r.corpo;
        enviados.emplace_back(p.cliente, r.json["id"].get<std::string>());
        for (std::size_t i = 0; i < enviados.size(); ++i)
            EXPECT_EQ(enviados[i].first->Get("/api/files/" + enviados[i].second).status,
                      p.restam[i] ? 200 : 404)
                << "arquivo " << i << " após " << enviados.size() << " envios";
    }
    EXPECT_EQ(dados.ArquivosGuardados(), 3u);

    const auto grande = EnviarArquivoLimitesWeb(cliente, 1001);
    EXPECT_EQ(grande.status, 413);
    EXPECT_NE(grande.json["message"].get<std::string>().find("Web/MegabytesArquivosPorUsuario"),
              std::string::npos)
        << grande.corpo;
    EXPECT_EQ(dados.ArquivosGuardados(), 3u);

    // Another user has a bound of its own.
    auto contador = EntrarLimitesWeb(servidor, "contador", servidor.SenhaContador());
    EXPECT_EQ(EnviarArquivoLimitesWeb(contador, 900).status, 201);
    EXPECT_EQ(dados.ArquivosGuardados(), 4u);
    // Ending a session takes its uploads out of the user's count and off the disk.
    ASSERT_EQ(outraSessao.Post("/api/logout").status, 200);
    EXPECT_EQ(dados.ArquivosGuardados(), 3u);
}

TEST(LimitesWebTest, GlobaisLimitadasEmQuantidadeETamanhoSemQuebraDeLinha) {
    RelogioLimitesWeb relogio;
    ServidorWebTeste servidor(OpcoesLimitesWeb(relogio, {.globaisPorSessao = 3, .bytesPorGlobal = 16}));
    auto cliente = servidor.ClienteAdministrador();
    ASSERT_EQ(cliente.Put("/api/globals", {{"a", "1"}, {"b", "2"}}).status, 200);

    struct Caso {
        nlohmann::json corpo;
        int status;
        std::string mensagem;
    };
    const Caso casos[] = {
        {{{"c", "3"}, {"d", "4"}}, 413, "Web/GlobaisPorSessao"},
        {{{"c", std::string(17, 'v')}}, 413, "Web/BytesPorGlobal"},
        {{{std::string(17, 'n'), "1"}}, 413, "Web/BytesPorGlobal"},
        {{{"c", "1\nInjetado=sim"}}, 400, "quebra de linha"},
        {{{"c", "1\rInjetado=sim"}}, 400, "quebra de linha"},
        {{{"Injetado=sim", "1"}}, 400, "quebra de linha nem \"=\""},
        {{{"x\ny", "1"}}, 400, "quebra de linha"},
        // Within the bounds: a removal makes room for a new one, "=" is fine in a value.
        {{{"a", ""}, {"c", "3"}, {"d", "x=y"}}, 200, ""},
        {{{"b", std::string(16, 'v')}}, 200, ""},
    };
    for (const auto& c : casos) {
        const auto r = cliente.Put("/api/globals", c.corpo);
        EXPECT_EQ(r.status, c.status) << c.corpo.dump() << ": " << r.corpo;
        if (!c.mensagem.empty()) {
            EXPECT_NE(r.json["message"].get<std::string>().find(c.mensagem), std::string::npos) << r.corpo;
        }
    }
    // A refused call stores nothing of it, and no value ever reads back as another global.
    const auto globais = cliente.Get("/api/globals").json;
    EXPECT_EQ(globais, (nlohmann::json{{"b", std::string(16, 'v')}, {"c", "3"}, {"d", "x=y"}}))
        << globais.dump();
}

RespostaWebTeste EntrarUmaVezLimitesWeb(ServidorWebTeste& servidor, const std::string& login,
                                        const std::string& senha) {
    return ClienteWeb(servidor.Porta()).Login(login, senha);
}

struct PassoLoginLimitesWeb {
    std::int64_t avancar;
    bool senhaCerta;
    int status;
    std::string espera; // the Retry-After header, when waiting
};

void ConferirPassosLogin(ServidorWebTeste& servidor, const RelogioLimitesWeb& relogio,
                         const std::string& login, const std::vector<PassoLoginLimitesWeb>& passos) {
    for (std::size_t i = 0; i < passos.size(); ++i) {
        const auto& p = passos[i];
        relogio.Avancar(p.avancar);
        const auto r =
            EntrarUmaVezLimitesWeb(servidor, login, p.senhaCerta ? servidor.SenhaAdministrador() : "errada");
        EXPECT_EQ(r.status, p.status) << login << " passo " << i << ": " << r.corpo;
        if (p.status != 429) continue;
        const auto it = r.cabecalhos.find("Retry-After");
        ASSERT_NE(it, r.cabecalhos.end()) << login << " passo " << i;
        EXPECT_EQ(it->second, p.espera) << login << " passo " << i;
        EXPECT_EQ(r.json["message"], MensagemEsperaLogin(std::chrono::seconds(std::stoi(p.espera))));
    }
}

// Wrong passwords in a row for a known login and for a login nobody has get the same answers: the wait
// starts after the free failures and doubles, and while it runs even the right password is not tried.
TEST(LimitesWebTest, FalhasDeLoginPorContaEsperamIgualParaLoginConhecidoOuNao) {
    RelogioLimitesWeb relogio;
    ServidorWebTeste servidor(OpcoesLimitesWeb(relogio, {.falhasLoginPorConta = 2,
                                                         .falhasLoginPorEndereco = 1000,
                                                         .esperaLoginInicial = std::chrono::seconds(60)}));
    const std::vector<PassoLoginLimitesWeb> ateAEspera = {
        {0, false, 401, ""},   {0, false, 401, ""},   {0, false, 401, ""}, // the third starts a wait of 60 s
        {0, true, 429, "60"},  {59, false, 429, "1"}, {1, false, 401, ""}, // then one of 120 s
        {119, true, 429, "1"},
    };
    ConferirPassosLogin(servidor, relogio, "ninguem", ateAEspera);
    relogio.Avancar(2 * 3600);
    ConferirPassosLogin(servidor, relogio, "admin", ateAEspera);
    // A good login forgets the account's failures: two are free again.
    ConferirPassosLogin(servidor, relogio, "admin",
                        {{1, true, 200, ""},
                         {0, false, 401, ""},
                         {0, false, 401, ""},
                         {0, false, 401, ""},
                         {0, true, 429, "60"}});

    EXPECT_EQ(MensagemEsperaLogin(std::chrono::seconds(60)),
              "Muitas tentativas de entrada sem sucesso: tente novamente em 60 segundos.");
    EXPECT_EQ(MensagemEsperaLogin(std::chrono::seconds(900)),
              "Muitas tentativas de entrada sem sucesso: tente novamente em 15 minutos.");
}

// Failures spread over many logins from one address make that address wait, whatever login it tries next; a
// good login does not clear the address's count.
TEST(LimitesWebTest, FalhasDeLoginPorEnderecoEsperamQualquerLogin) {
    RelogioLimitesWeb relogio;
    ServidorWebTeste servidor(OpcoesLimitesWeb(relogio, {.falhasLoginPorConta = 1000,
                                                         .falhasLoginPorEndereco = 3,
                                                         .esperaLoginInicial = std::chrono::seconds(30)}));
    for (const char* login : {"u1", "u2", "admin", "u3"})
        EXPECT_EQ(EntrarUmaVezLimitesWeb(servidor, login, "errada").status, 401) << login;
    EXPECT_EQ(EntrarUmaVezLimitesWeb(servidor, "u4", "errada").status, 429);
    EXPECT_EQ(EntrarUmaVezLimitesWeb(servidor, "admin", servidor.SenhaAdministrador()).status, 429);
    relogio.Avancar(30);
    EXPECT_EQ(EntrarUmaVezLimitesWeb(servidor, "admin", servidor.SenhaAdministrador()).status, 200);
    EXPECT_EQ(EntrarUmaVezLimitesWeb(servidor, "u5", "errada").status, 401);
    const auto r = EntrarUmaVezLimitesWeb(servidor, "u6", "errada");
    EXPECT_EQ(r.status, 429) << r.corpo;
    EXPECT_EQ(r.json["message"], MensagemEsperaLogin(std::chrono::seconds(60)));
}

std::int64_t EsperaLimitesWeb(TentativasLogin& tentativas, std::string_view login,
                              std::string_view endereco) {
    return tentativas.Iniciar(login, endereco).Espera().count();
}

// The counts apart from the server: a login waits only at the address its failures came from, so nobody
// elsewhere can keep its owner out; an address's own count holds every login tried from it.
TEST(LimitesWebTest, TentativasSeparamContaEEndereco) {
    RelogioLimitesWeb relogio;
    LimitesWeb limites{.falhasLoginPorConta = 1,
                       .falhasLoginPorEndereco = 2,
                       .esperaLoginInicial = std::chrono::seconds(10)};
    limites.relogio = relogio.Funcao();
    TentativasLogin tentativas(limites);
    tentativas.Iniciar("Ana", "10.0.0.1").Falhou();
    tentativas.Iniciar("ana", "10.0.0.1").Falhou(); // logins count without case
    tentativas.Iniciar("ana", "10.0.0.2").Falhou();
    struct Caso {
        const char* login;
        const char* endereco;
        std::int64_t espera;
    };
    const Caso casos[] = {
        {"ANA", "10.0.0.1", 10}, // its own failures there
        {"ana", "10.0.0.2", 0},  // one failure there, a free one
        {"ana", "10.0.0.9", 0},  // the owner elsewhere
        {"bia", "10.0.0.1", 0},  // the address's two failures are free
        {"bia", "10.0.0.2", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EsperaLimitesWeb(tentativas, c.login, c.endereco), c.espera)
            << c.login << " " << c.endereco;
    tentativas.Iniciar("bia", "10.0.0.1").Falhou();
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "dora", "10.0.0.1"), 10);
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "dora", "10.0.0.3"), 0);
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.9"), 0);
    // A good login from one address forgets that address's failures of the login, not the others'.
    relogio.Avancar(10);
    tentativas.Iniciar("ana", "10.0.0.4").Falhou();
    tentativas.Iniciar("ana", "10.0.0.4").Entrou();
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.4"), 0);
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"), 0); // its 10 s are over
    tentativas.Iniciar("ana", "10.0.0.1").Falhou();
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"), 20);
    // After a quiet spell the failures are forgotten.
    relogio.Avancar(2 * 3600);
    tentativas.Iniciar("ana", "10.0.0.1").Falhou();
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"), 0);
}

// Guesses sent together: past the free failures a second one waits while the first is being checked (here
// its turn never comes, and it is told to wait a second), and an attempt that ends without an answer (an
// error) counts nothing.
TEST(LimitesWebTest, TentativasEmParaleloNaoPassamDasLivres) {
    RelogioLimitesWeb relogio;
    LimitesWeb limites{.falhasLoginPorConta = 2,
                       .falhasLoginPorEndereco = 1000,
                       .esperaLoginInicial = std::chrono::seconds(10),
                       .esperaVezLogin = std::chrono::milliseconds(50)};
    limites.relogio = relogio.Funcao();
    TentativasLogin tentativas(limites);
    {
        auto primeira = tentativas.Iniciar("ana", "10.0.0.1");
        auto segunda = tentativas.Iniciar("ana", "10.0.0.1");
        ASSERT_EQ(primeira.Espera().count() + segunda.Espera().count(), 0);
        // Two free failures, both in flight: a third waits.
        EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"), 1);
        primeira.Falhou();
        EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"), 1);
    } // the second ends without an answer
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"), 0);
    tentativas.Iniciar("ana", "10.0.0.1").Falhou();
    tentativas.Iniciar("ana", "10.0.0.1").Falhou();
    EXPECT_EQ(EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"), 10);
}

// A login in flight is not a failure: past the free ones, the next attempt waits for it and goes on when it
// succeeds, or gets the wait its failure started.
TEST(LimitesWebTest, TentativaEsperaAVezDaQueEstaEmCurso) {
    RelogioLimitesWeb relogio;
    LimitesWeb limites{.falhasLoginPorConta = 0,
                       .falhasLoginPorEndereco = 1000,
                       .esperaLoginInicial = std::chrono::seconds(10)};
    limites.relogio = relogio.Funcao();
    TentativasLogin tentativas(limites);
    for (const bool entrou : {true, false}) {
        auto primeira = tentativas.Iniciar("ana", "10.0.0.1");
        ASSERT_EQ(primeira.Espera().count(), 0);
        std::atomic<std::int64_t> espera = -1;
        std::thread segunda([&] { espera = EsperaLimitesWeb(tentativas, "ana", "10.0.0.1"); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(espera, -1) << "a segunda esperou a vez";
        if (entrou)
            primeira.Entrou();
        else
            primeira.Falhou();
        segunda.join();
        EXPECT_EQ(espera, entrou ? 0 : 10) << entrou;
    }
}

// Several correct logins of one account at once all get in. Past the free ones they take turns, each
// password check after the other; how long an attempt waits for its turn is the server's patience, not the
// rule, so it is set as long as the test client waits for an answer, far above what the checks cost on a
// loaded machine.
TEST(LimitesWebTest, LoginsCorretosSimultaneosEntramTodos) {
    ServidorWebTeste servidor(
        {.limites = {.falhasLoginPorConta = 2, .esperaVezLogin = std::chrono::minutes(2)}});
    constexpr int kLogins = 8;
    std::vector<int> status(kLogins, 0);
    {
        std::atomic<int> prontos = 0;
        std::vector<std::jthread> logins;
        for (int i = 0; i < kLogins; ++i)
            logins.emplace_back([&, i] {
                ++prontos;
                while (prontos < kLogins)
                    std::this_thread::yield();
                ClienteWeb cliente(servidor.Porta());
                status[static_cast<std::size_t>(i)] =
                    cliente.Login("admin", servidor.SenhaAdministrador()).status;
            });
    }
    EXPECT_EQ(status, std::vector<int>(kLogins, 200));
}

} // namespace
} // namespace fw::web
