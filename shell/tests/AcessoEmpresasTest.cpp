// One server for every client of an office: a user who sees companies 1 and 2 never reads or changes
// company 3, whatever road it takes (web calls in every spelling of the company, the command line), while
// the same user works normally on its own companies and the administrator sees them all. Runs on the
// demonstration installation with the program's module libraries, on SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ServidorWeb.h"
#include "shell/tests/ExecutarPrograma.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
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
    // The demonstration with 20 entries, a user who sees companies 1 and 2 and a second administrator,
    // made once per process.
    static fw::teste::PreparoBanco PreparoAcesso() {
        return fw::teste::PreparoDemoCompleta(
            20,
            {"acesso-empresas", [](fw::Conexao& con) {
                 fw::CriarUsuario(con, {.login = "restrita", .senha = kSenhaRestrita, .empresas = {1, 2}});
                 fw::CriarUsuario(con, {.login = "chefe", .senha = kSenhaChefe, .administrador = true});
             }});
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
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosAcesso, "npmVorn");
    fw::teste::BancoDemoTeste banco_{PreparoAcesso()};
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

// Every bank account and opening balance, as a refused call must leave them.
constexpr const char* kContarContasESaldos =
    "SELECT (SELECT COUNT(*) FROM BANCOCONTASALDO) + (SELECT COUNT(*) FROM CONTABANCARIA)";

// The bank accounts and their opening balances as the user lists them: an account held by none of the
// companies or by one of the user's (in either link: the suite's and the reconciliation's) is listed, an
// account held only by others is not, and neither is its balance. The demonstration's accounts 9001, 9002
// and 9003 belong to companies 1, 2 and 3 in both links, 9101 to company 1 in the reconciliation's only;
// the fixture adds one held by company 3 in the suite's link only, one shared by companies 3 and 1 and one
// held by nobody, each with a balance.
TEST_F(AcessoEmpresasTest, ContasBancariasESaldosSoDasEmpresasDoUsuario) {
    {
        auto con = banco_.Conectar();
        for (const int conta : {9601, 9602, 9603}) {
            con->ExecuteDirect("INSERT INTO CONTABANCARIA (CODIGOCONTABANCARIA, CODIGOBANCO, NUMEROAGENCIA, "
                               "NUMEROCONTA) VALUES (:pConta, 1, 1234, :pNumero)",
                               {fw::Variant(conta), fw::Variant(conta)});
            con->ExecuteDirect("INSERT INTO BANCOCONTASALDO (CODIGOCONTABANCARIA, DATASALDO, VALOR) VALUES "
                               "(:pConta, :pData, 100)",
                               {fw::Variant(conta), fw::Variant(fw::Data(2025, 1, 1))});
        }
        int seq = 9600;
        for (const auto& [conta, empresa] : std::vector<std::pair<int, int>>{{9601, 3}, {9602, 3}, {9602, 1}})
            con->ExecuteDirect("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) "
                               "VALUES (:pSeq, :pConta, :pEmpresa)",
                               {fw::Variant(++seq), fw::Variant(conta), fw::Variant(empresa)});
    }
    IniciarServidor();
    auto restrita = Entrar("restrita", kSenhaRestrita);
    auto chefe = Entrar("chefe", kSenhaChefe);
    const auto contas = [](const nlohmann::json& linhas) {
        std::set<std::int64_t> codigos;
        for (const auto& linha : linhas)
            if (const auto c = linha.at("CODIGOCONTABANCARIA").get<std::int64_t>(); c > 9000)
                codigos.insert(c);
        return codigos;
    };
    const std::set<std::int64_t> dasSuas{9001, 9002, 9101, 9602, 9603};
    const std::set<std::int64_t> deOutras{9003, 9601};
    for (const std::string classe :
         {"TNurexDCContaBancaria", "TNurexDMContaBancaria", "TVornDMBANCOCONTASALDO"}) {
        const auto caminho = "/api/screens/" + classe + "/rows?limit=1000";
        const auto r = restrita.Get(caminho);
        ASSERT_EQ(r.status, 200) << caminho << ": " << r.corpo;
        const auto vistas = contas(r.json.at("linhas"));
        for (const auto conta : dasSuas)
            EXPECT_TRUE(vistas.contains(conta)) << classe << ": " << conta;
        for (const auto conta : deOutras)
            EXPECT_FALSE(vistas.contains(conta)) << classe << ": " << conta;
        const auto todas = chefe.Get(caminho);
        ASSERT_EQ(todas.status, 200) << caminho << ": " << todas.corpo;
        for (const auto conta : deOutras)
            EXPECT_TRUE(contas(todas.json.at("linhas")).contains(conta)) << classe << ": " << conta;
    }
    // The lookup of the account field offers the same accounts.
    const auto consulta =
        restrita.Get("/api/screens/TVornDMBANCOCONTASALDO/lookup/CODIGOCONTABANCARIA?limit=1000");
    ASSERT_EQ(consulta.status, 200) << consulta.corpo;
    for (const auto conta : deOutras)
        EXPECT_FALSE(contas(consulta.json.at("linhas")).contains(conta)) << conta;

    // A balance or an account of another company's account is refused on save; the user's are saved. Nothing
    // of the refused calls is written.
    const auto antes = banco_.Conectar()->ExecuteQuery(kContarContasESaldos)->Valor(0, 0).AsInt64();
    const struct {
        std::string classe;
        int conta;
        int status;
    } gravacoes[] = {
        {"TVornDMBANCOCONTASALDO", 9601, 403},
        {"TVornDMBANCOCONTASALDO", 9003, 403},
        {"TNurexDMContaBancaria", 9601, 403},
    };
    for (const auto& g : gravacoes) {
        const auto tela = "/api/screens/" + g.classe;
        ASSERT_EQ(restrita.Post(tela + "/insert").status, 200);
        EXPECT_EQ(restrita.Put(tela + "/fields/CODIGOCONTABANCARIA", {{"valor", g.conta}}).status, 200);
        if (g.classe == "TVornDMBANCOCONTASALDO") {
            EXPECT_EQ(restrita.Put(tela + "/fields/DATASALDO", {{"valor", "2025-01-01"}}).status, 200);
            EXPECT_EQ(restrita.Put(tela + "/fields/VALOR", {{"valor", "5.00"}}).status, 200);
        } else {
            EXPECT_EQ(restrita.Put(tela + "/fields/CODIGOBANCO", {{"valor", 1}}).status, 200);
        }
        const auto r = restrita.Post(tela + "/post");
        EXPECT_EQ(r.status, g.status) << g.classe << " " << g.conta << ": " << r.corpo;
        EXPECT_EQ(r.json.value("message", ""), "Sem acesso à empresa 3") << g.classe << " " << g.conta;
        restrita.Post(tela + "/cancel");
    }
    // Another company's balance is not there to edit or delete.
    for (const std::string classe : {"TVornDMBANCOCONTASALDO", "TNurexDMContaBancaria"}) {
        const nlohmann::json chave{{"chave", {{"CODIGOCONTABANCARIA", 9003}}}};
        EXPECT_EQ(restrita.Post("/api/screens/" + classe + "/edit", chave).status, 404) << classe;
        EXPECT_EQ(restrita.Enviar("DELETE", "/api/screens/" + classe + "/rows", chave.dump()).status, 404)
            << classe;
    }
    EXPECT_EQ(banco_.Conectar()->ExecuteQuery(kContarContasESaldos)->Valor(0, 0).AsInt64(), antes);
    const auto saldo = "/api/screens/TVornDMBANCOCONTASALDO";
    ASSERT_EQ(
        restrita.Post(saldo + std::string("/edit"), {{"chave", {{"CODIGOCONTABANCARIA", 9602}}}}).status,
        200);
    EXPECT_EQ(restrita.Put(saldo + std::string("/fields/VALOR"), {{"valor", "150.00"}}).status, 200);
    const auto gravou = restrita.Post(saldo + std::string("/post"));
    EXPECT_EQ(gravou.status, 200) << gravou.corpo;
}

// The consultations of a business group add up every member's figures: with no company picked, a member the
// user may not see (company 3 in the demonstration's group, in March of this year) fails the run of each of
// them, naming it.
TEST_F(AcessoEmpresasTest, ConsultasDoGrupoRecusamMembroDeOutraEmpresa) {
    IniciarServidor();
    auto restrita = Entrar("restrita", kSenhaRestrita);
    const auto ano = std::to_string(fw::Data::Hoje().Ano());
    const auto inicio = "01/03/" + ano, fim = "31/03/" + ano;
    const struct {
        std::string classe;
        nlohmann::json params;
    } consultas[] = {
        {"TVornDPGrupoEmpConsultaBalancete",
         {{"pGrupoEmpresarial", "1"},
          {"pEmpresaBalancente", ""},
          {"pDataInicial", inicio},
          {"pDataFinal", fim}}},
        {"TVornDPGrupoEmpresaConsultaBalanco",
         {{"pGrupoEmpresarial", "1"}, {"pEmpresaBalanco", ""}, {"pDataBalanco", fim}}},
        // Company 3 is a member on the comparison date only.
        {"TVornDPGrupoEmpresaConsultaBalanco",
         {{"pGrupoEmpresarial", "1"},
          {"pEmpresaBalanco", ""},
          {"pDataBalanco", "31/12/" + ano},
          {"pDataBalancoAnterior", fim}}},
        {"TVornDPGrupoEmpresaConsultaBalanco",
         {{"pGrupoEmpresarial", "1"},
          {"pEmpresaBalanco", ""},
          {"pDataBalanco", fim},
          {"pDetalharPorEmpresa", "1"}}},
        {"TVornDPGrupoEmpConsultaDemonstracoes",
         {{"pGrupoEmpresarial", "1"},
          {"pEmpresaDemonstracao", ""},
          {"pDataInicial", inicio},
          {"pDataFinal", fim}}},
        {"TVornDPGerarSaldoDREPlanoConsolidado",
         {{"pGrupoEmpresarial", "1"}, {"pCodigoEmpresa", ""}, {"pDataInicial", inicio}, {"pDataFinal", fim}}},
        {"TVornDPGerarSaldoPlanoConsolidado",
         {{"pGrupoEmpresarial", "1"}, {"pCodigoEmpresa", ""}, {"pDataInicial", inicio}, {"pDataFinal", fim}}},
    };
    for (const auto& c : consultas) {
        const auto inicioJob = restrita.Post("/api/processes/" + c.classe + "/run", {{"params", c.params}});
        ASSERT_EQ(inicioJob.status, 202) << c.classe << ": " << inicioJob.corpo;
        const auto id = inicioJob.json.value("job", std::string());
        fw::teste::RespostaWebTeste resumo;
        for (int i = 0; i < 1500; ++i) {
            resumo = restrita.Get("/api/jobs/" + id);
            const auto estado = resumo.json.value("estado", std::string());
            if (estado != "aguardando" && estado != "executando") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(resumo.json.value("estado", ""), "falhou")
            << c.classe << " " << c.params.dump() << ": " << resumo.corpo.substr(0, 800);
        EXPECT_NE(resumo.corpo.find("Sem acesso à empresa 3"), std::string::npos)
            << c.classe << ": " << resumo.corpo.substr(0, 800);
    }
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
        // The counterpart whose eliminations the list shows is a company like any other.
        {{"run", "TVornDPListarValorEliminacaoEmpContraparte", "-p", "pEmpresaContraparte=3", "--yes"},
         "Sem acesso à empresa 3"},
        // A business group's balance sheet with no company picked adds up company 3, a member in March.
        {{"run", "TVornDPGrupoEmpresaConsultaBalanco", "-p", "pGrupoEmpresarial=1", "-p",
          "pDataBalanco=31/03/" + std::to_string(fw::Data::Hoje().Ano()), "--yes"},
         "Sem acesso à empresa 3"},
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

// A screen of the working period opened without one asks for the option that gives it.
TEST_F(AcessoEmpresasLinhaComandoTest, SemPeriodoPedeOPeriodoPelaOpcao) {
    const auto r = Vorn({"--user", "restrita", "--empresa", "1", "screen", "TVornDMLctoCtb", "list"});
    EXPECT_EQ(r.codigo, 2) << r.saida << r.erros;
    EXPECT_EQ(r.erros, "Erro: Informe o período de trabalho (--periodo DD/MM/AAAA:DD/MM/AAAA)\n");
    const auto comPeriodo = Vorn({"--user", "restrita", "--empresa", "1", "--periodo",
                                  "01/01/2025:31/01/2025", "screen", "TVornDMLctoCtb", "list"});
    EXPECT_EQ(comPeriodo.codigo, 0) << comPeriodo.erros;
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

// Registers that keep companies under other column names: the holder and the counterpart of an elimination
// value, the participated company of a corporate event. Group 2 (companies 3 and 4) has company 4's
// elimination against company 3; company 1's corporate event names company 3 as a participant.
class EmpresasOutrasColunasTest : public AcessoEmpresasLinhaComandoTest {
protected:
    void SetUp() override {
        AcessoEmpresasLinhaComandoTest::SetUp();
        auto con = banco_.Conectar();
        const auto demo = fw::ExecutarSQLRO(
            *con,
            "SELECT D.CODIGOPLANOGRUPOEMP, D.CONTADETENTORA, C.CONTACONTRAPARTE FROM "
            "VALORELIMINADOEMPDETENTORA D JOIN VALORELIMINADOEMPCONTRAPARTE C ON C.SEQUENCIA = D.SEQUENCIA "
            "WHERE D.SEQUENCIA = 1");
        ASSERT_EQ(demo->RecordCount(), 1u);
        plano_ = demo->Valor(0, 0).AsInt64();
        conta_ = demo->Valor(0, 1).AsInt64();
        contaContraparte_ = demo->Valor(0, 2).AsInt64();
        const fw::Variant plano(plano_), desde(fw::Data(2020, 1, 1)), mes(fw::Data(2025, 1, 1));
        con->ExecuteDirect("INSERT INTO RELACAOEMPCONSOLIDADAS (CODIGORELACAOEMP, NOMEEMPRESARIAL, "
                           "CODIGOPLANOGRUPOEMP) VALUES (2, 'Grupo Sul', :pPlano)",
                           {plano});
        for (const int empresa : {3, 4})
            con->ExecuteDirect("INSERT INTO RELACAOEMPCONSOLIDADASDET (CODIGORELACAOEMP, CODIGOEMPRESA, "
                               "DATAINICIAL, TIPOEMPRESA, PERCENTPARTICIPACAO, PERCENTCONSOLIDACAO) VALUES "
                               "(2, :pEmpresa, :pDesde, 1, 100, 100)",
                               {fw::Variant(empresa), desde});
        con->ExecuteDirect(
            "INSERT INTO VALORELIMINADOEMPDETENTORA (SEQUENCIA, COMPETENCIA, CODIGORELACAOEMP, "
            "EMPRESADETENTORA, CODIGOPLANOGRUPOEMP, CONTADETENTORA) VALUES (2, :pMes, 2, 4, "
            ":pPlano, :pConta)",
            {mes, plano, fw::Variant(conta_)});
        con->ExecuteDirect("INSERT INTO VALORELIMINADOEMPCONTRAPARTE (SEQUENCIA, CODIGOPLANOGRUPOEMP, "
                           "EMPRESACONTRAPARTE, CONTACONTRAPARTE, VALORELIMINADO) VALUES (2, :pPlano, 3, "
                           ":pConta, 700)",
                           {plano, fw::Variant(contaContraparte_)});
        con->ExecuteDirect(
            "INSERT INTO EVENTOSSOCIETARIOSEMPPART (DATAEVENTO, CODIGORELACAOEMP, CODIGOEMPRESA, "
            "CODIGOEMPRESAPART, CONDICAOEMPRESA, PERCENTEMPPARTENVOPE) VALUES (:pDesde, 1, 1, 3, "
            "1, 10)",
            {desde});
    }

    // Every row of the three tables, as a refused call must leave them.
    std::string Linhas() {
        auto con = banco_.Conectar();
        std::string texto;
        for (const auto* sql :
             {"SELECT SEQUENCIA, COMPETENCIA, CODIGORELACAOEMP, EMPRESADETENTORA, CONTADETENTORA FROM "
              "VALORELIMINADOEMPDETENTORA ORDER BY SEQUENCIA",
              "SELECT SEQUENCIA, EMPRESACONTRAPARTE, CONTACONTRAPARTE, VALORELIMINADO FROM "
              "VALORELIMINADOEMPCONTRAPARTE ORDER BY SEQUENCIA, EMPRESACONTRAPARTE",
              "SELECT CODIGOEMPRESA, CODIGOEMPRESAPART, CONDICAOEMPRESA FROM EVENTOSSOCIETARIOSEMPPART "
              "ORDER BY CODIGOEMPRESA, CODIGOEMPRESAPART"}) {
            const auto rs = fw::ExecutarSQLRO(*con, sql);
            for (const auto& linha : rs->Linhas()) {
                for (const auto& valor : linha)
                    texto += valor.AsString() + "|";
                texto += "\n";
            }
        }
        return texto;
    }

    nlohmann::json ChaveContraparte(int sequencia, int empresa) const {
        return {{"SEQUENCIA", sequencia},
                {"CODIGOPLANOGRUPOEMP", plano_},
                {"EMPRESACONTRAPARTE", empresa},
                {"CONTACONTRAPARTE", contaContraparte_}};
    }
    static nlohmann::json ChaveParticipante(int empresaPart) {
        return {{"DATAEVENTO", "2020-01-01"},
                {"CODIGORELACAOEMP", 1},
                {"CODIGOEMPRESA", 1},
                {"CODIGOEMPRESAPART", empresaPart}};
    }

    // A new row through the screen's fields, posted: the answer of the post (the row cancelled after it).
    static fw::teste::RespostaWebTeste Incluir(ClienteWeb& cliente, const std::string& classe,
                                               const nlohmann::json& campos) {
        const auto tela = "/api/screens/" + classe;
        EXPECT_EQ(cliente.Post(tela + "/insert").status, 200);
        for (const auto& [campo, valor] : campos.items())
            EXPECT_EQ(cliente.Put(tela + "/fields/" + campo, {{"valor", valor}}).status, 200) << campo;
        auto r = cliente.Post(tela + "/post");
        cliente.Post(tela + "/cancel");
        return r;
    }
    // The stored row located by its key, one field changed and posted.
    static fw::teste::RespostaWebTeste Alterar(ClienteWeb& cliente, const std::string& classe,
                                               const nlohmann::json& chave, const std::string& campo,
                                               const nlohmann::json& valor) {
        const auto tela = "/api/screens/" + classe;
        auto r = cliente.Post(tela + "/edit", {{"chave", chave}});
        if (r.status != 200) return r;
        EXPECT_EQ(cliente.Put(tela + "/fields/" + campo, {{"valor", valor}}).status, 200) << campo;
        r = cliente.Post(tela + "/post");
        cliente.Post(tela + "/cancel");
        return r;
    }

    std::int64_t plano_ = 0;
    std::int64_t conta_ = 0;
    std::int64_t contaContraparte_ = 0;
};

constexpr const char* kDetentora = "TVornDMValorEliminadoEmpDetentora";
constexpr const char* kContraparte = "TVornDMValorEliminadoEmpContraparte";
constexpr const char* kParticipante = "TVornDMEventosSocietariosEmpPart";

TEST_F(EmpresasOutrasColunasTest, WebRecusaCadaColunaDeEmpresaEmLeituraGravacaoEExclusao) {
    IniciarServidor();
    auto cliente = Entrar("restrita", kSenhaRestrita);
    const auto antes = Linhas();
    const auto detentora = [&](int empresa) {
        return nlohmann::json{{"COMPETENCIA", "2025-01-01"},
                              {"CODIGORELACAOEMP", empresa > 2 ? 2 : 1},
                              {"EMPRESADETENTORA", empresa},
                              {"CONTADETENTORA", conta_}};
    };
    const struct {
        std::string caso;
        std::function<fw::teste::RespostaWebTeste()> chamada;
        int empresa;
    } casos[] = {
        // EMPRESADETENTORA
        {"detentora: leitura",
         [&] { return cliente.Get(std::string("/api/screens/") + kDetentora + "/rows?EMPRESADETENTORA=4"); },
         4},
        {"detentora: alterar a data",
         [&] {
             return Alterar(cliente, kDetentora, {{"SEQUENCIA", 2}}, "COMPETENCIA", "2025-02-01");
         },
         4},
        {"detentora: incluir", [&] { return Incluir(cliente, kDetentora, detentora(3)); }, 3},
        {"detentora: mudar a sua para outra",
         [&] {
             return Alterar(cliente, kDetentora, {{"SEQUENCIA", 1}}, "EMPRESADETENTORA", 3);
         },
         3},
        {"detentora: excluir",
         [&] {
             return cliente.Enviar("DELETE", std::string("/api/screens/") + kDetentora + "/rows",
                                   nlohmann::json{{"chave", {{"SEQUENCIA", 2}}}}.dump());
         },
         4},
        // EMPRESACONTRAPARTE
        {"contraparte: leitura",
         [&] {
             return cliente.Get(std::string("/api/screens/") + kContraparte + "/rows?EMPRESACONTRAPARTE=3");
         },
         3},
        {"contraparte: alterar o valor",
         [&] { return Alterar(cliente, kContraparte, ChaveContraparte(2, 3), "VALORELIMINADO", "1.00"); }, 3},
        {"contraparte: incluir",
         [&] {
             return Incluir(cliente, kContraparte,
                            {{"SEQUENCIA", 1},
                             {"CODIGOPLANOGRUPOEMP", plano_},
                             {"EMPRESACONTRAPARTE", 3},
                             {"CONTACONTRAPARTE", contaContraparte_},
                             {"VALORELIMINADO", "5.00"}});
         },
         3},
        {"contraparte: excluir",
         [&] {
             return cliente.Enviar("DELETE", std::string("/api/screens/") + kContraparte + "/rows",
                                   nlohmann::json{{"chave", ChaveContraparte(2, 3)}}.dump());
         },
         3},
        // CODIGOEMPRESAPART
        {"participante: leitura",
         [&] {
             return cliente.Get(std::string("/api/screens/") + kParticipante + "/rows?CODIGOEMPRESAPART=3");
         },
         3},
        {"participante: alterar",
         [&] {
             return Alterar(cliente, kParticipante, ChaveParticipante(3), "PERCENTEMPPARTENVOPE", "20.0000");
         },
         3},
        {"participante: incluir",
         [&] {
             return Incluir(cliente, kParticipante,
                            {{"DATAEVENTO", "2020-01-01"},
                             {"CODIGORELACAOEMP", 1},
                             {"CODIGOEMPRESA", 1},
                             {"CODIGOEMPRESAPART", 4},
                             {"CONDICAOEMPRESA", 1},
                             {"PERCENTEMPPARTENVOPE", "5.0000"}});
         },
         4},
        {"participante: excluir",
         [&] {
             return cliente.Enviar("DELETE", std::string("/api/screens/") + kParticipante + "/rows",
                                   nlohmann::json{{"chave", ChaveParticipante(3)}}.dump());
         },
         3},
    };
    for (const auto& c : casos) {
        const auto r = c.chamada();
        EXPECT_EQ(r.status, 403) << c.caso << ": " << r.corpo;
        EXPECT_EQ(r.json.value("message", ""), "Sem acesso à empresa " + std::to_string(c.empresa))
            << c.caso << ": " << r.corpo;
    }
    // The lists show only rows whose every company column is the user's.
    for (const auto& [classe, colunas] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {kDetentora, {"EMPRESADETENTORA"}},
             {kContraparte, {"EMPRESACONTRAPARTE"}},
             {kParticipante, {"CODIGOEMPRESA", "CODIGOEMPRESAPART"}}}) {
        const auto r = cliente.Get("/api/screens/" + classe + "/rows?limit=1000");
        ASSERT_EQ(r.status, 200) << classe << ": " << r.corpo;
        EXPECT_FALSE(r.json.at("linhas").empty()) << classe;
        for (const auto& linha : r.json.at("linhas"))
            for (const auto& coluna : colunas)
                EXPECT_LE(linha.at(coluna).get<int>(), 2) << classe << ": " << linha.dump();
    }
    EXPECT_EQ(Linhas(), antes);
}

TEST_F(EmpresasOutrasColunasTest, LinhaComandoRecusaCadaColunaDeEmpresaENadaMuda) {
    const auto antes = Linhas();
    const std::string conta = std::to_string(conta_), contraparte = std::to_string(contaContraparte_),
                      plano = std::to_string(plano_);
    const struct {
        std::vector<std::string> argumentos;
        int empresa;
    } casos[] = {
        {{"screen", kDetentora, "list", "--where", "EMPRESADETENTORA=4"}, 4},
        {{"screen", kDetentora, "update", "SEQUENCIA=2", "--set", "COMPETENCIA=01/02/2025"}, 4},
        {{"screen", kDetentora, "insert", "COMPETENCIA=01/01/2025", "CODIGORELACAOEMP=2",
          "EMPRESADETENTORA=3", "CONTADETENTORA=" + conta},
         3},
        {{"screen", kDetentora, "delete", "SEQUENCIA=2", "--yes"}, 4},
        {{"screen", kContraparte, "list", "--where", "EMPRESACONTRAPARTE=3"}, 3},
        {{"screen", kContraparte, "update", "SEQUENCIA=2", "CONTACONTRAPARTE=" + contraparte, "--set",
          "VALORELIMINADO=1"},
         3},
        {{"screen", kContraparte, "insert", "SEQUENCIA=1", "CODIGOPLANOGRUPOEMP=" + plano,
          "EMPRESACONTRAPARTE=3", "CONTACONTRAPARTE=" + contraparte, "VALORELIMINADO=5"},
         3},
        {{"screen", kContraparte, "delete", "SEQUENCIA=2", "CONTACONTRAPARTE=" + contraparte, "--yes"}, 3},
        {{"screen", kParticipante, "list", "--where", "CODIGOEMPRESAPART=3"}, 3},
        {{"screen", kParticipante, "update", "CODIGOEMPRESA=1", "CODIGOEMPRESAPART=3", "--set",
          "PERCENTEMPPARTENVOPE=20"},
         3},
        {{"screen", kParticipante, "insert", "DATAEVENTO=01/01/2020", "CODIGORELACAOEMP=1", "CODIGOEMPRESA=1",
          "CODIGOEMPRESAPART=4", "CONDICAOEMPRESA=1", "PERCENTEMPPARTENVOPE=5"},
         4},
        {{"screen", kParticipante, "delete", "CODIGOEMPRESA=1", "CODIGOEMPRESAPART=3", "--yes"}, 3},
    };
    for (const auto& caso : casos) {
        auto argumentos = std::vector<std::string>{"--user", "restrita", "--empresa", "1"};
        argumentos.insert(argumentos.end(), caso.argumentos.begin(), caso.argumentos.end());
        const auto r = Vorn(argumentos);
        const auto descricao = caso.argumentos[1] + " " + caso.argumentos[2] + " " + caso.argumentos[3];
        EXPECT_NE(r.codigo, 0) << descricao << ": " << r.saida << r.erros;
        EXPECT_NE(r.erros.find("Sem acesso à empresa " + std::to_string(caso.empresa)), std::string::npos)
            << descricao << ": " << r.erros;
    }
    EXPECT_EQ(Linhas(), antes);
}

// A company column whose lookup offers the members of a business group holds one of them, for the
// administrator too: the holder and the participated company of group 1 (companies 1 and 2).
TEST_F(EmpresasOutrasColunasTest, EmpresaForaDoGrupoRecusadaMesmoAoAdministrador) {
    IniciarServidor();
    auto chefe = Entrar("chefe", kSenhaChefe);
    const auto antes = Linhas();
    const struct {
        std::string caso;
        std::function<fw::teste::RespostaWebTeste()> chamada;
        std::string campo;
    } casos[] = {
        {"detentora 4 no grupo 1",
         [&] {
             return Incluir(chefe, kDetentora,
                            {{"COMPETENCIA", "2025-01-01"},
                             {"CODIGORELACAOEMP", 1},
                             {"EMPRESADETENTORA", 4},
                             {"CONTADETENTORA", conta_}});
         },
         "EMPRESADETENTORA"},
        {"detentora do grupo 1 trocada pela 4",
         [&] {
             return Alterar(chefe, kDetentora, {{"SEQUENCIA", 1}}, "EMPRESADETENTORA", 4);
         },
         "EMPRESADETENTORA"},
        {"contraparte 3 numa eliminação do grupo 1",
         [&] {
             return Incluir(chefe, kContraparte,
                            {{"SEQUENCIA", 1},
                             {"CODIGOPLANOGRUPOEMP", plano_},
                             {"EMPRESACONTRAPARTE", 3},
                             {"CONTACONTRAPARTE", contaContraparte_},
                             {"VALORELIMINADO", "5.00"}});
         },
         "EMPRESACONTRAPARTE"},
        {"participante 4 num evento do grupo 1",
         [&] {
             return Incluir(chefe, kParticipante,
                            {{"DATAEVENTO", "2020-01-01"},
                             {"CODIGORELACAOEMP", 1},
                             {"CODIGOEMPRESA", 1},
                             {"CODIGOEMPRESAPART", 4},
                             {"CONDICAOEMPRESA", 1},
                             {"PERCENTEMPPARTENVOPE", "5.0000"}});
         },
         "CODIGOEMPRESAPART"},
    };
    for (const auto& c : casos) {
        const auto r = c.chamada();
        EXPECT_EQ(r.status, 422) << c.caso << ": " << r.corpo;
        EXPECT_EQ(r.json.value("field", ""), c.campo) << c.caso << ": " << r.corpo;
        EXPECT_NE(r.json.value("message", "").find("não está entre as oferecidas"), std::string::npos)
            << c.caso << ": " << r.corpo;
    }
    EXPECT_EQ(Linhas(), antes);
    // A member of the group is taken: company 2 as a holder of group 1.
    const auto r = Incluir(chefe, kDetentora,
                           {{"COMPETENCIA", "2025-02-01"},
                            {"CODIGORELACAOEMP", 1},
                            {"EMPRESADETENTORA", 2},
                            {"CONTADETENTORA", conta_}});
    EXPECT_EQ(r.status, 200) << r.corpo;
}

} // namespace
} // namespace vorn
