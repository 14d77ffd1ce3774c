// User management, the demonstration installation and the database set-up of `vorn serve`, on a test
// database.

#include "shell/ComandosUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/siblings/AcessoUsuario.h"
#include "shell/ComandoDb.h"
#include "shell/ComandoServe.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vorn {
namespace {

using Resultado = teste::ResultadoPrograma;

class ComandosUsuarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream descarte;
        ASSERT_EQ(IniciarBanco(banco_.Url(), descarte), 0);
        auto con = banco_.Conectar();
        fw::ExecutarSQLDireto(*con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Um')");
    }

    Resultado User(std::vector<std::string> argumentos, const std::string& entrada = {}) {
        CLI::App app;
        ComandosUsuario comandos;
        AdicionarComandosUsuario(app, comandos);
        argumentos.insert(argumentos.begin(), "user");
        std::reverse(argumentos.begin(), argumentos.end());
        app.parse(argumentos);
        std::istringstream in(entrada);
        std::ostringstream saida, erros;
        Resultado r;
        r.codigo = RodarComandosUsuario(comandos, banco_.Url(), in, saida, erros).value_or(-1);
        r.saida = saida.str();
        r.erros = erros.str();
        return r;
    }

    // The password printed by the command.
    static std::string SenhaImpressa(const std::string& saida) {
        const auto inicio = saida.find("senha ") + 6;
        return saida.substr(inicio, saida.find(' ', inicio) - inicio);
    }

    bool Entra(const std::string& login, const std::string& senha) {
        auto con = banco_.Conectar();
        return fw::AutenticarUsuario(*con, login, senha).has_value();
    }

    fw::teste::BancoTeste banco_;
};

TEST_F(ComandosUsuarioTest, AddComSenhaGeradaOuLidaEPasswd) {
    auto r = User({"add", "ana", "--empresa", "1"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    const auto senha = SenhaImpressa(r.saida);
    EXPECT_EQ(senha.size(), 16u) << r.saida;
    EXPECT_TRUE(Entra("ana", senha));

    r = User({"add", "bia", "--admin", "--senha-stdin"}, "minha senha longa\n");
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.saida.find("minha senha"), std::string::npos) << "a senha lida não é mostrada";
    EXPECT_TRUE(Entra("bia", "minha senha longa"));

    r = User({"passwd", "ana", "--senha-stdin"}, "nova senha 2026\r\n");
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_TRUE(Entra("ana", "nova senha 2026"));
    EXPECT_FALSE(Entra("ana", senha));
}

TEST_F(ComandosUsuarioTest, ErrosNaoGravamNada) {
    ASSERT_EQ(User({"add", "ana"}).codigo, 0);
    struct Caso {
        std::vector<std::string> argumentos;
        std::string entrada, erro;
    };
    const Caso casos[] = {
        {{"add", "ana"}, "", "Já existe o usuário ana"},
        {{"add", "carla", "--empresa", "9"}, "", "Empresa não encontrada: 9"},
        {{"add", std::string(31, 'x')}, "", "no máximo 30"},
        {{"add", "dora", "--senha-stdin"}, "", "Nenhuma senha lida"},
        {{"passwd", "ninguem"}, "", "Usuário não encontrado: ninguem"},
    };
    for (const auto& c : casos) {
        const auto r = User(c.argumentos, c.entrada);
        EXPECT_EQ(r.codigo, 1) << c.erro;
        EXPECT_NE(r.erros.find(c.erro), std::string::npos) << r.erros;
    }
    auto con = banco_.Conectar();
    EXPECT_EQ(fw::TnDMSQLDataSet(*con).PegarQtdRegistro("USUARIO"), 1);
    EXPECT_EQ(fw::TnDMSQLDataSet(*con).PegarQtdRegistro("USUARIOEMPRESA"), 0);
}

TEST_F(ComandosUsuarioTest, SenhaFracaRecusadaSemGravarNada) {
    ASSERT_EQ(User({"add", "ana", "--senha-stdin"}, "senha antiga 1\n").codigo, 0);
    struct Caso {
        std::vector<std::string> argumentos;
        std::string entrada, motivo;
    };
    const Caso casos[] = {
        {{"passwd", "ana", "--senha-stdin"}, "curta1\n", "menos de 10 caracteres"},
        {{"passwd", "ana", "--senha-stdin"}, "aaaaaaaaaaaa\n", "um tipo só"},
        {{"passwd", "ana", "--senha-stdin"}, "Password123\n", "senha comum"},
        {{"add", "beatrizlima", "--senha-stdin"}, "BeatrizLima\n", "o próprio login"},
        {{"add", "carla", "--senha-stdin"}, "1234567890\n", "um tipo só"},
    };
    for (const auto& c : casos) {
        const auto r = User(c.argumentos, c.entrada);
        EXPECT_EQ(r.codigo, 1) << c.entrada;
        EXPECT_NE(r.erros.find(c.motivo), std::string::npos) << r.erros;
        EXPECT_NE(r.erros.find("ao menos 10 caracteres"), std::string::npos) << r.erros;
    }
    EXPECT_TRUE(Entra("ana", "senha antiga 1"));
    auto con = banco_.Conectar();
    EXPECT_EQ(fw::TnDMSQLDataSet(*con).PegarQtdRegistro("USUARIO"), 1);
}

TEST_F(ComandosUsuarioTest, ServeCriaOAdministradorSoSemUsuarios) {
    const OpcoesServe opcoes{.url = banco_.Url(), .urlInformada = true};
    std::ostringstream primeira, segunda;
    PrepararBancoServe(opcoes, primeira);
    ASSERT_NE(primeira.str().find("usuário admin, senha "), std::string::npos) << primeira.str();
    EXPECT_TRUE(Entra("admin", SenhaImpressa(primeira.str())));
    PrepararBancoServe(opcoes, segunda);
    EXPECT_EQ(segunda.str().find("senha"), std::string::npos) << segunda.str();
}

TEST_F(ComandosUsuarioTest, DemoMostraSenhasUmaVezERodaAsDemosDosModulos) {
    std::vector<std::int64_t> pedidos;
    const fw::RegistrarDemo demo{"Teste", 5, [&](fw::Conexao&, const fw::OpcoesDemo& o, std::ostream&) {
                                     pedidos.push_back(o.lancamentos);
                                 }};
    std::ostringstream primeira, segunda;
    ASSERT_EQ(PreencherDemo(banco_.Url(), {.lancamentos = 50}, primeira), 0);
    for (const char* login : {"admin", "contador"}) {
        const auto linha = primeira.str().find(std::string("Usuário ") + login + ", senha ");
        ASSERT_NE(linha, std::string::npos) << primeira.str();
        EXPECT_TRUE(Entra(login, SenhaImpressa(primeira.str().substr(linha))));
    }
    EXPECT_NE(primeira.str().find("Demonstração: Teste"), std::string::npos);
    ASSERT_EQ(PreencherDemo(banco_.Url(), {}, segunda), 0);
    EXPECT_EQ(segunda.str().find("senha"), std::string::npos);
    EXPECT_EQ(pedidos, (std::vector<std::int64_t>{50, 2000}));
}

} // namespace
} // namespace vorn
