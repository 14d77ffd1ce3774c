// A panel item whose dictionary type looks its values up in a register names a row of it when the run starts,
// whatever road runs the process: the desktop screen, the web API, `vorn run` (parsed and run in this
// process) and another process calling it by name. An establishment of another company, a currency nobody
// registered and an inactive history are refused on their item, naming it; an item left empty is not
// checked; a company the user may not see is refused before anything else. Runs the program's module
// libraries on the sibling modules' demonstration data, on SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ServidorWeb.h"
#include "shell/ExecutarProjeto.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;
using Textos = std::vector<std::pair<std::string, std::string>>;

const std::filesystem::path kPastaModulosConsultasPainel =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

// Runs another process by name with the texts it is handed, as a process runs the one it builds on.
class TVornDPChamadaPorNomeTeste : public fw::TnDMPowerParam {
public:
    explicit TVornDPChamadaPorNomeTeste(fw::Sessao& sessao) : TnDMPowerParam(sessao, Declaracao()) {}

    std::string classe;
    Textos textos;

protected:
    void ExecutarProcesso() override {
        auto& chamado = fw::CriarDMComo<fw::TnDMPowerParam>(classe, this, "ChamadaPorNomeTeste");
        chamado.LimparParamsINI();
        chamado.AplicarTextos(textos);
        chamado.Executar();
        fw::DestruirDM(classe, "ChamadaPorNomeTeste");
    }

private:
    static const fw::DeclaracaoProcesso& Declaracao() {
        static const fw::DeclaracaoProcesso declaracao{.caption = "Chamada por nome"};
        return declaracao;
    }
};

const fw::RegistrarClasse<TVornDPChamadaPorNomeTeste> regChamadaPorNome{"TVornDPChamadaPorNomeTeste",
                                                                        "TnDMPowerParam"};

// Points the standard streams at strings for the scope.
class CapturaSaidaConsultasPainel {
public:
    CapturaSaidaConsultasPainel()
        : saida_(std::cout.rdbuf(saidaTexto_.rdbuf())), erros_(std::cerr.rdbuf(errosTexto_.rdbuf())) {}
    ~CapturaSaidaConsultasPainel() {
        std::cout.rdbuf(saida_);
        std::cerr.rdbuf(erros_);
    }
    CapturaSaidaConsultasPainel(const CapturaSaidaConsultasPainel&) = delete;
    CapturaSaidaConsultasPainel& operator=(const CapturaSaidaConsultasPainel&) = delete;
    std::string Saida() const { return saidaTexto_.str(); }
    std::string Erros() const { return errosTexto_.str(); }

private:
    std::ostringstream saidaTexto_;
    std::ostringstream errosTexto_;
    std::streambuf* saida_;
    std::streambuf* erros_;
};

struct CasoConsultasPainel {
    const char* caso;
    const char* login;
    const char* classe;
    Textos textos;
    // "<item>: <message>" of the refusal, "Sem acesso à empresa N", or "" for a run that went through.
    std::string esperado;
};

// The sibling demonstration (companies 1 to 4, the accountant sees 1 and 2; currencies 0 to 2; active
// histories) with 2024 open for company 1, accounts 11 and 21, the inactive history 90 and the programmed
// entry 5001 with one line.
class ConsultasPainelCaminhosTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = banco_.Conectar();
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2024-01-01', '2024-12-31')",
              "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "(1, 11, 2, '1.01', 'Tarifas'), (1, 21, 2, '2.01', 'Banco')",
              "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 90",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (90, 'Antigo', 1)",
              "INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES "
              "(1, 5001, 'Tarifa bancária')",
              "INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, CONTACTBDEB, "
              "CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES (1, 5001, 1, 11, 21, 1, "
              "'tarifa', 89.90)"})
            con->ExecuteDirect(sql);
        servidor_ = std::make_unique<fw::web::ServidorWeb>(
            fw::web::OpcoesServidorWeb{.urlBanco = banco_.Url(), .porta = 0});
        porta_ = servidor_->Iniciar();
        std::filesystem::create_directories(pasta_.Caminho() / "vazia");
    }

    static std::string Senha(const std::string& login) {
        return login == "contador" ? fw::teste::SenhasDemoIrmaos().contador
                                   : fw::teste::SenhasDemoIrmaos().administrador;
    }

    // A refusal as the cases write it.
    static std::string Recusa(const std::exception_ptr& erro) {
        try {
            std::rethrow_exception(erro);
        } catch (const fw::EnParam& e) {
            return fmt::format("{}: {}", e.Item(), e.what());
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    void PrepararSessao(fw::Sessao& sessao, const CasoConsultasPainel& c) {
        fw::CarregarUsuario(sessao, c.login);
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("CodigoEstab", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 1, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 12, 31)));
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
    }

    // The desktop screen: the items typed on the panel, then its run.
    std::string PelaTela(const CasoConsultasPainel& c) {
        fw::Sessao sessao(banco_.Conectar(), fw::ModoExecucao::Desktop);
        fw::EscopoSessao escopo(sessao);
        PrepararSessao(sessao, c);
        try {
            auto dm = fw::CriarDMNovo(c.classe);
            auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
            for (const auto& [alias, valor] : c.textos)
                processo.Param(alias).SetValue(valor);
            processo.Executar();
        } catch (...) {
            return Recusa(std::current_exception());
        }
        return {};
    }

    // Another process that runs it by name, handing over the texts.
    std::string PorNome(const CasoConsultasPainel& c) {
        fw::Sessao sessao(banco_.Conectar(), fw::ModoExecucao::Lote);
        fw::EscopoSessao escopo(sessao);
        PrepararSessao(sessao, c);
        try {
            auto dm = fw::CriarDMNovo("TVornDPChamadaPorNomeTeste");
            auto& chamada = dynamic_cast<TVornDPChamadaPorNomeTeste&>(*dm);
            chamada.classe = c.classe;
            chamada.textos = c.textos;
            chamada.Executar();
        } catch (...) {
            return Recusa(std::current_exception());
        }
        return {};
    }

    // The browser's road: the run with the panel's values, as a job.
    std::string PelaWeb(const CasoConsultasPainel& c) {
        ClienteWeb cliente(porta_);
        EXPECT_EQ(cliente.Login(c.login, Senha(c.login)).status, 200);
        EXPECT_EQ(cliente
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2024-01-01"}, {"fim", "2024-12-31"}})
                      .status,
                  200);
        nlohmann::json params = nlohmann::json::object();
        for (const auto& [alias, valor] : c.textos)
            params[alias] = valor;
        const auto r = cliente.Post(fmt::format("/api/processes/{}/run", c.classe), {{"params", params}});
        if (r.status == 202) {
            cliente.AguardarJob(r, c.classe);
            return {};
        }
        const auto mensagem = r.json.value("message", r.corpo);
        return r.json.contains("param") ? fmt::format("{}: {}", r.json["param"].get<std::string>(), mensagem)
                                        : mensagem;
    }

    // `vorn run` as the program parses it; the module libraries are already open in this process.
    std::string PelaLinhaDeComando(const CasoConsultasPainel& c) {
        std::vector<std::string> argumentos{"vorn",
                                            "--db",
                                            banco_.Url(),
                                            "--modulos",
                                            (pasta_.Caminho() / "vazia").string(),
                                            "--user",
                                            c.login,
                                            "--empresa",
                                            "1",
                                            "--estab",
                                            "1",
                                            "--periodo",
                                            "01/01/2024:31/12/2024",
                                            "run",
                                            c.classe,
                                            "-p"};
        for (const auto& [alias, valor] : c.textos)
            argumentos.push_back(alias + "=" + valor);
        std::vector<const char*> argv;
        for (const auto& a : argumentos)
            argv.push_back(a.c_str());
        CapturaSaidaConsultasPainel captura;
        const int codigo = ExecutarProjeto({.titulo = "Teste"}, static_cast<int>(argv.size()), argv.data());
        if (codigo == 0) return {};
        auto erros = captura.Erros();
        while (!erros.empty() && erros.back() == '\n')
            erros.pop_back();
        if (erros.starts_with("Erro: ")) erros.erase(0, 6);
        return erros;
    }

    // Members end in reverse: the server (and its sessions' modules) before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosConsultasPainel, "npmVorn");
    fw::teste::BancoTeste banco_{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    std::unique_ptr<fw::web::ServidorWeb> servidor_;
    int porta_ = 0;
};

TEST_F(ConsultasPainelCaminhosTest, CadaCaminhoConfereOsItensNoCadastro) {
    const Textos programado{{"pLancamentoProgramado", "5001"}, {"pDataLancamento", "10/03/2024"}};
    auto comHistorico = [&](const std::string& historico) {
        auto textos = programado;
        textos.emplace_back("pCodigoHistCtb", historico);
        textos.emplace_back("pLote", "");
        return textos;
    };
    const std::vector<CasoConsultasPainel> casos{
        {"filial de outra empresa",
         "admin",
         "TVornDPOrcamentoCtbGer",
         {{"pCodigoEmpresa", "1"},
          {"pCodigoEstab", "2"},
          {"pMoeda", "0"},
          {"pCompet", "2024"},
          {"pCodigoTipoOrca", "1"}},
         "pCodigoEstab: Filial: 2 não existe ou está inativo, verifique."},
        {"moeda que não existe",
         "admin",
         "TVornDPConfigImplantacaoSaldos",
         {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pCodigoMoeda", "77"}},
         "pCodigoMoeda: Código Moeda: 77 não existe ou está inativo, verifique."},
        {"histórico inativo", "admin", "TVornDPLancamentoProgramado", comHistorico("90"),
         "pCodigoHistCtb: Histórico: 90 não existe ou está inativo, verifique."},
        {"histórico e lote vazios", "admin", "TVornDPLancamentoProgramado", comHistorico(""), ""},
        {"empresa sem acesso",
         "contador",
         "TVornDPConfigImplantacaoSaldos",
         {{"pCodigoEmpresa", "3"}, {"pCodigoEstab", "1"}, {"pCodigoMoeda", "0"}},
         "Sem acesso à empresa 3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(PelaTela(c), c.esperado) << "tela";
        EXPECT_EQ(PorNome(c), c.esperado) << "chamada por nome";
        EXPECT_EQ(PelaWeb(c), c.esperado) << "web";
        EXPECT_EQ(PelaLinhaDeComando(c), c.esperado) << "vorn run";
    }
    // The run that went through posted its entry on every road but the desktop's, which opens the entry
    // screen with it instead.
    const auto lancados = fw::ExecutarSQL(*banco_.Conectar(),
                                          "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND "
                                          "CODIGOLCTOPROG = 5001",
                                          {});
    EXPECT_EQ(lancados->Valor(0, 0).AsInt64(), 3);
}

} // namespace
} // namespace vorn
