// One server for every client of an office: a user who sees companies 1 and 2 never reads or changes
// company 3, whatever road it takes (web calls in every spelling of the company, the command line), while
// the same user works normally on its own companies and the administrator sees them all. Runs on the
// demonstration installation with the program's module libraries, on SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ServidorWeb.h"
#include "shell/ComandoDb.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;

const std::filesystem::path kPastaModulosAcesso =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";
constexpr const char* kSenhaRestrita = "senha-da-restrita-1";
constexpr const char* kSenhaChefe = "senha-do-chefe-1";

class AcessoEmpresasTest : public ::testing::Test {
protected:
    void SetUp() override {
        bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosAcesso, "npmVorn");
        std::ostringstream saida;
        ASSERT_EQ(PreencherDemo(banco_.Url(), {.lancamentos = 20}, saida), 0) << saida.str();
        auto con = banco_.Conectar();
        fw::CriarUsuario(*con, {.login = "restrita", .senha = kSenhaRestrita, .empresas = {1, 2}});
        fw::CriarUsuario(*con, {.login = "chefe", .senha = kSenhaChefe, .administrador = true});
    }

    void IniciarServidor() {
        servidor_ = std::make_unique<fw::web::ServidorWeb>(
            fw::web::OpcoesServidorWeb{.urlBanco = banco_.Url(), .porta = 0});
        porta_ = servidor_->Iniciar();
    }

    ClienteWeb Entrar(const std::string& login, const std::string& senha) {
        ClienteWeb cliente(porta_);
        const auto r = cliente.Login(login, senha);
        EXPECT_EQ(r.status, 200) << r.corpo;
        return cliente;
    }

    // What a refused call must leave as it was: every company's name and the rows that belong to
    // companies 3 and 4.
    std::string Retrato() {
        auto con = banco_.Conectar();
        std::string texto;
        for (const auto* sql :
             {"SELECT CODIGOEMPRESA, NOMEEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA",
              "SELECT CODIGOEMPRESA, COUNT(*) FROM ESTAB GROUP BY CODIGOEMPRESA ORDER BY CODIGOEMPRESA",
              "SELECT CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB FROM ESTAB WHERE CODIGOEMPRESA > 2 "
              "ORDER BY CODIGOEMPRESA, CODIGOESTAB",
              "SELECT CODIGOEMPRESA, COUNT(*), MAX(CONTACTB) FROM PLANOESPEC GROUP BY CODIGOEMPRESA "
              "ORDER BY CODIGOEMPRESA"}) {
            const auto rs = fw::ExecutarSQLRO(*con, sql);
            for (const auto& linha : rs->Linhas()) {
                for (const auto& valor : linha)
                    texto += valor.AsString() + "|";
                texto += "\n";
            }
        }
        return texto;
    }

    static std::set<std::int64_t> Empresas(const nlohmann::json& linhas) {
        std::set<std::int64_t> empresas;
        for (const auto& linha : linhas)
            empresas.insert(linha.at("CODIGOEMPRESA").get<std::int64_t>());
        return empresas;
    }

    // Members end in reverse: the server (and its sessions' modules) before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_;
    fw::teste::BancoTeste banco_;
    std::unique_ptr<fw::web::ServidorWeb> servidor_;
    int porta_ = 0;
};

TEST_F(AcessoEmpresasTest, WebRecusaOutraEmpresaEmTodaRotaEGrafiaSemMudarNada) {
    IniciarServidor();
    auto cliente = Entrar("restrita", kSenhaRestrita);
    const auto antes = Retrato();

    // The company in every spelling a client may send it; process items travel as texts.
    const std::vector<nlohmann::json> grafias = {3,     3.0,   "3",    " 3 ",
                                                 "3;4", "3,4", "1..3", nlohmann::json::array({3})};
    struct Chamada {
        std::string metodo, caminho, corpo;
    };
    std::vector<Chamada> chamadas;
    for (const auto& empresa : grafias) {
        const auto e = empresa.dump();
        chamadas.push_back({"PUT", "/api/selection", R"({"empresa": )" + e + "}"});
        chamadas.push_back({"POST", "/api/screens/TVornDCPlanoEspecCloud/methods/CriarContasPessoaCloud",
                            R"({"inscricaoFederal": "48082027000105", "empresa": )" + e + "}"});
        chamadas.push_back({"POST", "/api/screens/TNurexDMEstab/edit",
                            R"({"chave": {"CODIGOEMPRESA": )" + e + R"(, "CODIGOESTAB": 1}})"});
        chamadas.push_back({"DELETE", "/api/screens/TNurexDMEstab/rows",
                            R"({"chave": {"CODIGOEMPRESA": )" + e + R"(, "CODIGOESTAB": 1}})"});
        chamadas.push_back(
            {"POST", "/api/screens/TNurexDMEmpresa/edit", R"({"chave": {"CODIGOEMPRESA": )" + e + "}}"});
        if (empresa.is_array()) continue;
        const auto texto = nlohmann::json(empresa.is_string() ? empresa.get<std::string>() : e).dump();
        chamadas.push_back({"PUT", "/api/processes/TVornDPRecalcularSaldoCtb/params",
                            R"({"pCodigoEmpresa": )" + texto + "}"});
        chamadas.push_back({"POST", "/api/processes/TVornDPRecalcularSaldoCtb/run",
                            R"({"params": {"pCodigoEmpresa": )" + texto + "}}"});
    }
    chamadas.push_back({"PUT", "/api/globals", R"({"gCodigoEmpresaAtiva": "3"})"});
    // A body after blanks or a byte-order mark, and the company in the query string.
    for (const std::string prefixo : {" ", "\n\t", "\xEF\xBB\xBF"})
        chamadas.push_back({"PUT", "/api/selection", prefixo + R"({"empresa": 3})"});
    for (const std::string caminho :
         {"/api/session?empresa=3", "/api/screens/TNurexDMEstab/rows?empresa=3",
          "/api/screens/TNurexDMEstab/rows?CODIGOEMPRESA=3",
          "/api/screens/TVornDCPlanoEspecSemFiltrarEmpresa/rows?CODIGOEMPRESA=3",
          "/api/screens/TVornDCPlanoEspecCloud/rows?CODIGOEMPRESA=3&INSCRFEDERAL=48082027000105",
          "/api/screens/TNurexDMEstab/lookup/CODIGOEMPRESA?empresa=3",
          "/api/processes/TVornDPRecalcularSaldoCtb?empresa=3", "/api/jobs/0?empresa=3"})
        chamadas.push_back({"GET", caminho, ""});
    chamadas.push_back({"POST", "/api/processes/TVornDPRecalcularSaldoCtb/validate?empresa=3", ""});

    for (const auto& c : chamadas) {
        const auto r = cliente.Enviar(c.metodo, c.caminho, c.corpo);
        EXPECT_EQ(r.status, 403) << c.metodo << " " << c.caminho << " " << c.corpo << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find("Sem acesso à empresa"), std::string::npos) << r.corpo;
    }

    // Field by field, the company never appears in the body: the save is what refuses it.
    for (const auto& empresa : {nlohmann::json(3), nlohmann::json(3.0), nlohmann::json("3")}) {
        const std::string estab = "/api/screens/TNurexDMEstab";
        ASSERT_EQ(cliente.Post(estab + "/insert").status, 200);
        EXPECT_EQ(cliente.Put(estab + "/fields/CODIGOEMPRESA", {{"valor", empresa}}).status, 200);
        EXPECT_EQ(cliente.Put(estab + "/fields/CODIGOESTAB", {{"valor", 90}}).status, 200);
        EXPECT_EQ(cliente.Put(estab + "/fields/NOMEESTAB", {{"valor", "Intrusa"}}).status, 200);
        const auto r = cliente.Post(estab + "/post");
        EXPECT_EQ(r.status, 403) << empresa.dump() << ": " << r.corpo;
        EXPECT_EQ(r.json.value("message", ""), "Sem acesso à empresa 3");
        EXPECT_EQ(cliente.Post(estab + "/cancel").status, 200);
    }
    // Companies: no new one, and not even its own renamed, by a user who is not an administrator.
    const std::string empresas = "/api/screens/TNurexDMEmpresa";
    ASSERT_EQ(cliente.Post(empresas + "/insert").status, 200);
    EXPECT_EQ(cliente.Put(empresas + "/fields/CODIGOEMPRESA", {{"valor", 9}}).status, 200);
    EXPECT_EQ(cliente.Put(empresas + "/fields/NOMEEMPRESA", {{"valor", "Nova"}}).status, 200);
    EXPECT_GE(cliente.Post(empresas + "/post").status, 400);
    EXPECT_EQ(cliente.Post(empresas + "/cancel").status, 200);
    ASSERT_EQ(cliente.Post(empresas + "/edit", {{"chave", {{"CODIGOEMPRESA", 1}}}}).status, 200);
    EXPECT_EQ(cliente.Put(empresas + "/fields/NOMEEMPRESA", {{"valor", "Renomeada"}}).status, 200);
    EXPECT_GE(cliente.Post(empresas + "/post").status, 400);
    EXPECT_EQ(cliente.Post(empresas + "/cancel").status, 200);

    EXPECT_EQ(Retrato(), antes);
}

TEST_F(AcessoEmpresasTest, WebMostraSoAsEmpresasDoUsuarioEOAdministradorVeTodas) {
    IniciarServidor();
    auto restrita = Entrar("restrita", kSenhaRestrita);
    auto chefe = Entrar("chefe", kSenhaChefe);
    // Each read as the user sees it, and the same read of company 3 for the administrator.
    const struct {
        std::string caminho;
        std::string caminhoAdministrador;
    } leituras[] = {
        {"/api/screens/TNurexDCEmpresa/rows?limit=1000", "/api/screens/TNurexDCEmpresa/rows?CODIGOEMPRESA=3"},
        {"/api/screens/TNurexDMEstab/rows?limit=1000", "/api/screens/TNurexDMEstab/rows?CODIGOEMPRESA=3"},
        {"/api/screens/TVornDCPlanoEspecSemFiltrarEmpresa/rows?limit=1000",
         "/api/screens/TVornDCPlanoEspecSemFiltrarEmpresa/rows?CODIGOEMPRESA=3&limit=5"},
        {"/api/screens/TNurexDMEstab/lookup/CODIGOEMPRESA?limit=50",
         "/api/screens/TNurexDMEstab/lookup/CODIGOEMPRESA?limit=50"},
    };
    const std::set<std::int64_t> suas{1, 2};
    ASSERT_EQ(chefe.Put("/api/selection", {{"empresa", 3}}).status, 200);
    for (const auto& l : leituras) {
        const auto r = restrita.Get(l.caminho);
        ASSERT_EQ(r.status, 200) << l.caminho << ": " << r.corpo;
        const auto vistas = Empresas(r.json.at("linhas"));
        EXPECT_FALSE(vistas.empty()) << l.caminho;
        EXPECT_TRUE(std::includes(suas.begin(), suas.end(), vistas.begin(), vistas.end()))
            << l.caminho << ": " << r.corpo.substr(0, 500);
        const auto todas = chefe.Get(l.caminhoAdministrador);
        ASSERT_EQ(todas.status, 200) << l.caminhoAdministrador << ": " << todas.corpo;
        EXPECT_TRUE(Empresas(todas.json.at("linhas")).contains(3)) << l.caminhoAdministrador;
    }

    // Its own companies work as before: a new establishment, a process checked for both companies.
    const std::string estab = "/api/screens/TNurexDMEstab";
    ASSERT_EQ(restrita.Post(estab + "/insert").status, 200);
    EXPECT_EQ(restrita.Put(estab + "/fields/CODIGOEMPRESA", {{"valor", 2}}).status, 200);
    EXPECT_EQ(restrita.Put(estab + "/fields/CODIGOESTAB", {{"valor", 91}}).status, 200);
    EXPECT_EQ(restrita.Put(estab + "/fields/NOMEESTAB", {{"valor", "Nova filial"}}).status, 200);
    const auto gravou = restrita.Post(estab + "/post");
    EXPECT_EQ(gravou.status, 200) << gravou.corpo;
    EXPECT_EQ(restrita.Put("/api/selection", {{"empresa", 2}}).status, 200);
    EXPECT_EQ(
        restrita.Put("/api/processes/TVornDPRecalcularSaldoCtb/params", {{"pCodigoEmpresa", "1;2"}}).status,
        200);
    const auto validou = restrita.Post("/api/processes/TVornDPRecalcularSaldoCtb/validate");
    EXPECT_EQ(validou.status, 200) << validou.corpo;

    // The administrator renames any company.
    const std::string empresas = "/api/screens/TNurexDMEmpresa";
    ASSERT_EQ(chefe.Post(empresas + "/edit", {{"chave", {{"CODIGOEMPRESA", 3}}}}).status, 200);
    EXPECT_EQ(chefe.Put(empresas + "/fields/NOMEEMPRESA", {{"valor", "Sul Forte Renomeada"}}).status, 200);
    const auto renomeou = chefe.Post(empresas + "/post");
    EXPECT_EQ(renomeou.status, 200) << renomeou.corpo;
    auto con = banco_.Conectar();
    EXPECT_EQ(fw::TnDMSQLDataSet(*con)
                  .PegarValorCampo("EMPRESA", "NOMEEMPRESA", "CODIGOEMPRESA = :pEmpresa", {fw::Variant(3)})
                  .AsString(),
              "Sul Forte Renomeada");
}

class AcessoEmpresasLinhaComandoTest : public AcessoEmpresasTest {
protected:
    teste::ResultadoPrograma Vorn(std::vector<std::string> argumentos) {
        argumentos.insert(argumentos.begin(),
                          {"--db", banco_.Url(), "--modulos", kPastaModulosAcesso.string()});
        return teste::ExecutarPrograma(pasta_, std::move(argumentos));
    }
};

TEST_F(AcessoEmpresasLinhaComandoTest, OutraEmpresaRecusadaComErroENadaMuda) {
    const auto antes = Retrato();
    const std::vector<std::string> restrita = {"--user", "restrita", "--empresa", "2"};
    const struct {
        std::vector<std::string> argumentos;
        std::string erro; // part of the message, when the refusal is the company rule's own
    } casos[] = {
        {{"screen", "TNurexDMEstab", "insert", "CODIGOEMPRESA=3", "CODIGOESTAB=90", "NOMEESTAB=Intrusa"},
         "Sem acesso à empresa 3"},
        {{"screen", "TNurexDMEstab", "update", "CODIGOEMPRESA=3", "CODIGOESTAB=1", "--set",
          "NOMEESTAB=Intrusa"},
         ""},
        {{"screen", "TNurexDMEstab", "delete", "CODIGOEMPRESA=3", "CODIGOESTAB=1", "--yes"}, ""},
        {{"screen", "TNurexDMEstab", "update", "CODIGOEMPRESA=2", "CODIGOESTAB=1", "--set",
          "CODIGOEMPRESA=3"},
         ""},
        {{"screen", "TNurexDMEmpresa", "insert", "CODIGOEMPRESA=9", "NOMEEMPRESA=Nova"}, "administradores"},
        {{"screen", "TNurexDMEmpresa", "update", "CODIGOEMPRESA=2", "--set", "NOMEEMPRESA=Renomeada"},
         "administradores"},
        {{"screen", "TVornDMPlanoEspec", "insert", "CODIGOEMPRESA=3", "CONTACTB=99901", "CLASSIFCONTA=9.9.9",
          "DESCRCONTA=Intrusa", "TIPOCONTA=2"},
         ""},
        {{"run", "TVornDPRecalcularSaldoCtb", "-p", "pCodigoEmpresa=3", "--yes"}, "Sem acesso à empresa 3"},
        {{"run", "TVornDPRecalcularSaldoCtb", "-p", "pCodigoEmpresa=3;4", "--yes"}, "Sem acesso à empresa 3"},
        {{"run", "TVornDPRecalcularSaldoCtb", "-p", "pCodigoEmpresa= 3 ", "--yes"}, "Sem acesso à empresa 3"},
        // The item's own check of its text refuses these spellings first.
        {{"run", "TVornDPRecalcularSaldoCtb", "-p", "pCodigoEmpresa=3,4", "--yes"}, "pCodigoEmpresa: "},
        {{"run", "TVornDPRecalcularSaldoCtb", "-p", "pCodigoEmpresa=1..3", "--yes"},
         "Sem acesso à empresa 3"},
        {{"run", "TVornDPRecalcularSaldoCtb", "-p", "pCodigoEmpresa= 3.0 ", "--yes"}, "pCodigoEmpresa: "},
    };
    for (const auto& caso : casos) {
        auto argumentos = restrita;
        argumentos.insert(argumentos.end(), caso.argumentos.begin(), caso.argumentos.end());
        const auto r = Vorn(argumentos);
        const auto descricao = caso.argumentos[1] + " " + caso.argumentos[2] + " " + caso.argumentos[3];
        EXPECT_NE(r.codigo, 0) << descricao << ": " << r.saida << r.erros;
        EXPECT_NE(r.erros.find(caso.erro), std::string::npos) << descricao << ": " << r.erros;
    }
    // The selected company itself.
    const auto selecao = Vorn({"--user", "restrita", "--empresa", "3", "screen", "TNurexDMEstab", "list"});
    EXPECT_NE(selecao.codigo, 0) << selecao.saida;
    EXPECT_EQ(Retrato(), antes);
}

TEST_F(AcessoEmpresasLinhaComandoTest, UsuarioTrabalhaNasSuasESemUsuarioNadaMuda) {
    auto r = Vorn({"--user", "restrita", "--empresa", "2", "screen", "TNurexDMEstab", "insert",
                   "CODIGOEMPRESA=2", "CODIGOESTAB=92", "NOMEESTAB=Filial"});
    EXPECT_EQ(r.codigo, 0) << r.erros;
    r = Vorn({"--user", "restrita", "--empresa", "2", "screen", "TNurexDCEmpresa", "list", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(r.saida.find("Sul Forte"), std::string::npos) << r.saida;
    EXPECT_NE(r.saida.find("Vale Verde"), std::string::npos) << r.saida;
    // A run without a user (system, batch) sees every company, as always.
    r = Vorn({"screen", "TNurexDCEmpresa", "list", "--csv"});
    ASSERT_EQ(r.codigo, 0) << r.erros;
    EXPECT_NE(r.saida.find("Sul Forte"), std::string::npos) << r.saida;
}

} // namespace
} // namespace vorn
