#include "framework/base/Log.h"

#include "framework/base/Erros.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

using teste::PastaTemporaria;

TEST(LogTest, MascararSegredos) {
    const struct {
        std::string texto;
        std::string esperado;
    } casos[] = {
        {"password=abc123", "password=***"},
        {"login ok; Senha: minhaSenha, usuario: ana", "login ok; Senha: ***, usuario: ana"},
        {"PASSWD = x y", "PASSWD = *** y"},
        {R"({"token":"abc.def","user":"ana"})", R"({"token":"***","user":"ana"})"},
        {R"({"client_secret" : "x\"y}", "id": 1})", R"({"client_secret" : "***", "id": 1})"},
        {R"({"apikey": 123456})", R"({"apikey": ***})"},
        {"api_key: 'abc def' ok", "api_key: '***' ok"},
        {"access_token=xyz&user=ana", "access_token=***&user=ana"},
        {"segredo=1; SECRET=2", "segredo=***; SECRET=***"},
        {"Authorization: Bearer eyJhbGciOi.abc-def_ghi", "Authorization: ***"},
        {"Authorization: Basic dXNlcjpwdw==", "Authorization: ***"},
        {"enviando bearer abc.def== ao servidor", "enviando bearer *** ao servidor"},
        {"postgresql://vorn:s3nh@@db:5432/contab", "postgresql://vorn:***@db:5432/contab"},
        {"https://u:p@h/api?apikey=K1&x=2", "https://u:***@h/api?apikey=***&x=2"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MascararSegredos(c.texto), c.esperado) << c.texto;

    for (const std::string texto :
         {"", "Secretaria=Fazenda", "Senha inválida para o usuário ana", "token_type=bearer",
          "http://host:8080/caminho?a=b", "total=150,00 usuario=ana", "tokens: 5", "conta 1.1.01 ok"})
        EXPECT_EQ(MascararSegredos(texto), texto);
}

TEST(LogTest, MensagensMascaradasNoArquivo) {
    PastaTemporaria pasta;
    const auto arquivo = pasta.Caminho() / "vorn.log";
    Log::ConfigurarArquivo(arquivo);
    Log::Info("conectando com senha={} em {}", "s3cr3t", "db");
    Log::Aviso("chamada com {}", R"({"token": "t0k3n"})");
    Log::Erro("falhou: {}", "postgresql://u:pw1@h/db");
    LogarTempo("fechamento", MarcaTempo{std::chrono::steady_clock::now() - std::chrono::seconds(61)});

    const auto log = PastaTemporaria::Ler(arquivo);
    for (const char* segredo : {"s3cr3t", "t0k3n", "pw1"})
        EXPECT_EQ(log.find(segredo), std::string::npos) << segredo;
    for (const char* esperado :
         {"[info] conectando com senha=*** em db", R"([warning] chamada com {"token": "***"})",
          "[error] falhou: postgresql://u:***@h/db", "[info] fechamento - Tempo gasto: 00:01:01"})
        EXPECT_NE(log.find(esperado), std::string::npos) << esperado << "\n" << log;

    // A file where a folder is needed cannot be a log.
    const auto bloqueio = pasta.Criar("bloqueio", "x");
    EXPECT_THROW(Log::ConfigurarArquivo(bloqueio / "vorn.log"), ENError);
}

TEST(LogTest, ShowTempo) {
    const struct {
        std::int64_t ms;
        std::string esperado;
    } casos[] = {
        {3723000, "Tempo gasto: 01:02:03"},    {0, "Tempo gasto: 00:00:00"},
        {999, "Tempo gasto: 00:00:00"},        {59999, "Tempo gasto: 00:00:59"},
        {360000000, "Tempo gasto: 100:00:00"}, {-5, "Tempo gasto: 00:00:00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ShowTempo(c.ms), c.esperado) << c.ms;
}

TEST(LogTest, TempoDecorrido) {
    const MarcaTempo marca{std::chrono::steady_clock::now() - std::chrono::milliseconds(2500)};
    EXPECT_GE(TempoFinal(marca), 2500);
    EXPECT_GE(TempoFinal(TempoInicio()), 0);
}

} // namespace
} // namespace fw
