// User process files and the entry screen's side commands in the browser, over HTTP on SQLite and, with
// VORN_TEST_DB, PostgreSQL, with the program's main form per session: the web menu lists the file's action,
// choosing it opens the file's panel to run and the run posts its entry; F9 of the analytic screen and of the
// entry screen open the same runnable panel; "Registro Q100" opens the record of a rural producer's entry.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "shell/ComandoServe.h"
#include "shell/VornSMenu_U.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;
using fw::teste::RespostaWebTeste;

const std::filesystem::path kModulosProcessoUsuarioWeb =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

fw::web::OpcoesServidorWeb OpcoesComMenu() {
    return OpcoesServidor(OpcoesServe{}, [](fw::Sessao& sessao) -> std::unique_ptr<fw::TnFrmMenu> {
        return std::make_unique<TVornSMenu>(sessao);
    });
}

// The action of that name in the menu's JSON tree, at any depth; null when absent.
const nlohmann::json* AcharAcaoWeb(const nlohmann::json& no, const std::string& nome) {
    for (const auto& acao : no["acoes"]) {
        if (acao["nome"] == nome) return &acao;
        if (const auto* sub = AcharAcaoWeb(acao, nome)) return sub;
    }
    for (const auto& filho : no["filhos"])
        if (const auto* achada = AcharAcaoWeb(filho, nome)) return achada;
    return nullptr;
}

// Company 1, fiscal year 2024, accounts 11 and 21, history 1; the rent file in the process folder.
class ProcessoUsuarioWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2024-01-01', '2024-12-31')",
              "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "(1, 11, 2, '1.01', 'Despesa'), (1, 21, 2, '2.01', 'Provisão')",
              "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Aluguel', 0)"})
            con->ExecuteDirect(sql);
        pasta_.Criar("Processos/aluguel.ndl", "[Acao]\nNome=actAluguel\nCaption=Aluguel do mês\n"
                                              "[Parametros]\npValor=Valor|Valor|800,00\n"
                                              "[Lancamento1]\nFilial=1\nData=05/03/2024\nHistorico=1\n"
                                              "Debito=11\nCredito=21\nValor=pValor\n");
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2024-01-01"}, {"fim", "2024-12-31"}})
                      .status,
                  200);
    }

    std::string Valores() {
        const auto rs = fw::ExecutarSQL(*servidor_.Banco().Conectar(),
                                        "SELECT VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND "
                                        "CONTACTBDEB = 11 ORDER BY CHAVELCTOCTB");
        std::string texto;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            texto += (texto.empty() ? "" : " ") + rs->Valor(i, 0).AsDecimal().ToString();
        return texto;
    }

    // The only request of an answer's "abrir", opened; its description.
    nlohmann::json AbrirUnica(const RespostaWebTeste& r) {
        EXPECT_EQ(r.status, 200) << r.corpo;
        if (!r.json.contains("abrir") || r.json["abrir"].size() != 1) {
            ADD_FAILURE() << "uma abertura esperada: " << r.corpo;
            return {};
        }
        const auto id = r.json["abrir"][0]["id"].get<std::string>();
        const auto aberta = cliente_.Get("/api/openings/" + id);
        EXPECT_EQ(aberta.status, 200) << aberta.corpo;
        return aberta.json;
    }

    // Runs an opened process as its run button does and waits for the job's end; its final summary.
    nlohmann::json ExecutarAberto(const std::string& id, const nlohmann::json& params) {
        const auto r = cliente_.Post("/api/openings/" + id + "/job", {{"params", params}});
        EXPECT_EQ(r.status, 202) << r.corpo;
        if (r.status != 202) return {};
        const auto job = r.json["job"].get<std::string>();
        nlohmann::json resumo;
        for (int i = 0; i < 1000; ++i) {
            resumo = cliente_.Get("/api/jobs/" + job).json;
            const auto estado = resumo.value("estado", std::string());
            if (estado == "concluido" || estado == "falhou" || estado == "cancelado") return resumo;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "o job não terminou: " << resumo.dump();
        return resumo;
    }

    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kModulosProcessoUsuarioWeb, "npmVorn");
    fw::teste::ServidorWebTeste servidor_{OpcoesComMenu()};
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ProcessoUsuarioWebTest, AcaoDoArquivoNoMenuAbreOPainelQueLanca) {
    const auto menu = cliente_.Get("/api/menu");
    ASSERT_EQ(menu.status, 200) << menu.corpo;
    const auto* acao = AcharAcaoWeb(menu.json["menu"], "actAluguel");
    ASSERT_NE(acao, nullptr) << menu.corpo;
    EXPECT_EQ((*acao)["caption"], "Aluguel do mês");
    EXPECT_EQ((*acao)["doFormulario"], true);
    EXPECT_EQ((*acao)["verificaSelecao"], "CodigoEmpresa");
    // A class's action is not the form's own.
    EXPECT_EQ((*AcharAcaoWeb(menu.json["menu"], "actTVornDPLancamentoProgramado"))["doFormulario"], false);

    const auto painel = AbrirUnica(cliente_.Post("/api/menu/actions/actAluguel"));
    EXPECT_EQ(painel["caption"], "Aluguel do mês");
    EXPECT_EQ(painel["executavel"], true);
    const auto resumo = ExecutarAberto(painel["id"].get<std::string>(), {{"pValor", "812,50"}});
    EXPECT_EQ(resumo["estado"], "concluido") << resumo.dump();
    EXPECT_NE(resumo.dump().find("Operação finalizada."), std::string::npos) << resumo.dump();
    EXPECT_EQ(Valores(), "812.50");

    // Only the form's own actions run here; a class's action opens through its own route.
    EXPECT_EQ(cliente_.Post("/api/menu/actions/actNaoExiste").status, 404);
    EXPECT_EQ(cliente_.Post("/api/menu/actions/actTVornDPLancamentoProgramado").status, 404);
}

// A file posts only what its user may type: without the right to the entry screen the run is refused; with
// it, the user's posting window (none defined here) still refuses the entry. Nothing is posted.
TEST_F(ProcessoUsuarioWebTest, ArquivoSoLancaComODireitoDeLancar) {
    const auto cliente = [this](const std::string& login, const std::vector<std::string>& direitos) {
        {
            auto con = servidor_.Banco().Conectar();
            const auto usuario =
                fw::CriarUsuario(*con, {.login = login, .senha = "segredo-1", .empresas = {1}});
            for (const auto& direito : direitos)
                fw::ExecutarSQL(*con,
                                "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) VALUES (:pU, :pD)",
                                {fw::Variant(usuario.codigo), fw::Variant(direito)});
        }
        auto novo = std::make_unique<ClienteWeb>(servidor_.Porta());
        EXPECT_EQ(novo->Login(login, "segredo-1").status, 200);
        EXPECT_EQ(novo->Put("/api/selection",
                            {{"empresa", 1}, {"estab", 1}, {"inicio", "2024-01-01"}, {"fim", "2024-12-31"}})
                      .status,
                  200);
        return novo;
    };
    for (const auto& [login, direitos, pode] :
         {std::tuple{std::string("semlancar"), std::vector<std::string>{"actOutraCoisa"}, false},
          std::tuple{std::string("lancador"), std::vector<std::string>{"actTVornDMLctoCtb"}, true}}) {
        auto usuario = cliente(login, direitos);
        ASSERT_EQ(usuario->Get("/api/menu").status, 200);
        const auto r = usuario->Post("/api/menu/actions/actAluguel");
        ASSERT_EQ(r.status, 200) << r.corpo;
        const auto id = r.json["abrir"][0]["id"].get<std::string>();
        ASSERT_EQ(usuario->Get("/api/openings/" + id).status, 200);
        const auto job = usuario->Post("/api/openings/" + id + "/job", {{"params", {{"pValor", "55,00"}}}});
        if (pode) {
            ASSERT_EQ(job.status, 202) << login << ": " << job.corpo;
            nlohmann::json resumo;
            for (int i = 0; i < 500; ++i) {
                resumo = usuario->Get("/api/jobs/" + job.json["job"].get<std::string>()).json;
                if (resumo.value("estado", std::string()) != "executando" &&
                    resumo.value("estado", std::string()) != "aguardando")
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Past the right, the user's own posting window holds as when the entry is typed.
            EXPECT_EQ(resumo["estado"], "falhou") << resumo.dump();
            EXPECT_NE(resumo.dump().find("O período para lançamentos do usuário não foi definido"),
                      std::string::npos)
                << resumo.dump();
        } else {
            EXPECT_NE(job.status, 202) << login << ": " << job.corpo;
            EXPECT_EQ(job.json["message"], "Sem direito de acesso a \"Lançamentos Contábeis\"") << job.corpo;
        }
    }
    EXPECT_EQ(Valores(), "");
}

// A file added while the server runs is in the next menu read; the panel's value refused by the entry's
// rules fails the run and posts nothing.
TEST_F(ProcessoUsuarioWebTest, ArquivoNovoApareceERecusaNaoLanca) {
    ASSERT_EQ(cliente_.Get("/api/menu").status, 200);
    pasta_.Criar("Processos/fora.ndl", "[Acao]\nNome=actFora\nCaption=Fora do exercício\n"
                                       "[Lancamento1]\nFilial=1\nData=05/03/2031\nHistorico=1\n"
                                       "Debito=11\nCredito=21\nValor=10,00\n");
    const auto menu = cliente_.Get("/api/menu");
    ASSERT_NE(AcharAcaoWeb(menu.json["menu"], "actFora"), nullptr) << menu.corpo;
    const auto painel = AbrirUnica(cliente_.Post("/api/menu/actions/actFora"));
    const auto resumo = ExecutarAberto(painel["id"].get<std::string>(), nlohmann::json::object());
    EXPECT_EQ(resumo["estado"], "falhou") << resumo.dump();
    EXPECT_NE(resumo.dump().find("Nenhum lançamento foi feito."), std::string::npos) << resumo.dump();
    EXPECT_EQ(Valores(), "");
}

// F9 of the analytic transaction screen and of the entry screen: the only file's panel, ready to run.
TEST_F(ProcessoUsuarioWebTest, F9DasTelasDeLancamentoAbreOPainelExecutavel) {
    ASSERT_EQ(cliente_.Get("/api/menu").status, 200);
    const auto analitico = AbrirUnica(cliente_.Post(
        "/api/processes/TVornDPLctoCtbAnalitico/actions/ActLctoAuto", nlohmann::json::object()));
    EXPECT_EQ(analitico["caption"], "Aluguel do mês");
    EXPECT_EQ(analitico["executavel"], true);
    const auto resumo = ExecutarAberto(analitico["id"].get<std::string>(), {{"pValor", "100,00"}});
    EXPECT_EQ(resumo["estado"], "concluido") << resumo.dump();

    ASSERT_EQ(cliente_.Get("/api/screens/TVornDMLctoCtb").status, 200);
    const auto lancamentos =
        AbrirUnica(cliente_.Post("/api/screens/TVornDMLctoCtb/actions/nActLancamentosAutomaticos"));
    EXPECT_EQ(lancamentos["caption"], "Aluguel do mês");
    EXPECT_EQ(lancamentos["executavel"], true);
    const auto segundo = ExecutarAberto(lancamentos["id"].get<std::string>(), {{"pValor", "200,00"}});
    EXPECT_EQ(segundo["estado"], "concluido") << segundo.dump();
    EXPECT_EQ(Valores(), "100.00 200.00");
}

// "Registro Q100" (Ctrl+Q) of a saved entry of a rural producer's establishment opens its record, a new one
// with the entry's company and key.
TEST_F(ProcessoUsuarioWebTest, RegistroQ100AbreORegistroDoLancamento) {
    auto con = servidor_.Banco().Conectar();
    con->ExecuteDirect("UPDATE ESTAB SET CAEPF = 2 WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB = 1");
    con->ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                       "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                       "VALORLCTOCTB) VALUES (1, 501, 1, '2024-03-05', 'LN', 'CB', 11, 21, 1, 40.00)");
    ASSERT_EQ(cliente_.Get("/api/screens/TVornDMLctoCtb").status, 200);
    const auto r = cliente_.Post("/api/screens/TVornDMLctoCtb/actions/nActRegistroQ100",
                                 {{"chave", {{"CODIGOEMPRESA", 1}, {"CHAVELCTOCTB", 501}}}});
    ASSERT_EQ(r.status, 200) << r.corpo;
    ASSERT_EQ(r.json["abrir"].size(), 1u) << r.corpo;
    EXPECT_EQ(r.json["abrir"][0]["caption"], "Registro Q100 do lançamento 501");
    const auto id = r.json["abrir"][0]["id"].get<std::string>();
    const auto tela = cliente_.Get("/api/openings/" + id);
    ASSERT_EQ(tela.status, 200) << tela.corpo;
    EXPECT_EQ(tela.json["classe"], "TVornDMLctoCtbQ100");
    const auto mostrada = cliente_.Post("/api/openings/" + id + "/shown");
    ASSERT_EQ(mostrada.status, 200) << mostrada.corpo;
    EXPECT_NE(mostrada.corpo.find("501"), std::string::npos) << mostrada.corpo;
}

} // namespace
} // namespace vorn
