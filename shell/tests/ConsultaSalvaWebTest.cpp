// A custom query saved as a menu entry, over HTTP on SQLite and, with VORN_TEST_DB, PostgreSQL, with the
// program's main form per session: the query builder's "Salvar no Menu" keeps the checked definition under
// the name typed; the web menu lists it for the user who saved it, and choosing it opens the builder on that
// definition, which runs as it was built. Another user neither sees nor opens it; a query that cannot run is
// never saved.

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
#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

using fw::teste::ClienteWeb;

const std::filesystem::path kModulosConsultaSalvaWeb =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";
constexpr const char* kDefinicaoConsultaSalva =
    R"({"tabelas": ["PlanoEspec"], "colunas": [{"tabela": "PlanoEspec", "coluna": "DESCRCONTA"}]})";

const nlohmann::json* AcharAcaoConsultaSalva(const nlohmann::json& no, const std::string& nome) {
    for (const auto& acao : no["acoes"]) {
        if (acao["nome"] == nome) return &acao;
        if (const auto* sub = AcharAcaoConsultaSalva(acao, nome)) return sub;
    }
    for (const auto& filho : no["filhos"])
        if (const auto* achada = AcharAcaoConsultaSalva(filho, nome)) return achada;
    return nullptr;
}

// Company 1 with a chart of two accounts.
class ConsultaSalvaWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto con = servidor_.Banco().Conectar();
        for (const char* sql :
             {"DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "(1, 11, 2, '1.01', 'Despesa'), (1, 21, 2, '2.01', 'Provisão')"})
            con->ExecuteDirect(sql);
        ASSERT_EQ(cliente_.Put("/api/selection", {{"empresa", 1}, {"estab", 1}}).status, 200);
    }

    fw::teste::RespostaWebTeste Salvar(ClienteWeb& cliente, const std::string& nome,
                                       const std::string& definicao) {
        return cliente.Post(
            "/api/processes/TVornDPConsultaPersonalizada/actions/actSalvarConsultaMenu",
            {{"params", {{"pCodigoEmpresa", "1"}, {"pDefinicao", definicao}, {"pNomeMenu", nome}}}});
    }

    std::int64_t Salvas() {
        return fw::ExecutarSQL(*servidor_.Banco().Conectar(),
                               "SELECT COUNT(*) FROM CONSULTAPERSONALIZADAMENU")
            ->Valor(0, 0)
            .AsInt64();
    }

    // Runs an opened process as its run button does; its final summary.
    nlohmann::json ExecutarAberto(const std::string& id) {
        const auto r = cliente_.Post("/api/openings/" + id + "/job", {{"params", {{"pCodigoEmpresa", "1"}}}});
        EXPECT_EQ(r.status, 202) << r.corpo;
        if (r.status != 202) return {};
        nlohmann::json resumo;
        for (int i = 0; i < 1000; ++i) {
            resumo = cliente_.Get("/api/jobs/" + r.json["job"].get<std::string>()).json;
            const auto estado = resumo.value("estado", std::string());
            if (estado == "concluido" || estado == "falhou" || estado == "cancelado") return resumo;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ADD_FAILURE() << "o job não terminou: " << resumo.dump();
        return resumo;
    }

    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kModulosConsultaSalvaWeb, "npmVorn");
    fw::teste::ServidorWebTeste servidor_{OpcoesServidor(OpcoesServe{}, [](fw::Sessao& sessao) {
        return std::unique_ptr<fw::TnFrmMenu>(std::make_unique<TVornSMenu>(sessao));
    })};
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
};

TEST_F(ConsultaSalvaWebTest, SalvaNoMenuDoUsuarioERodaComoFoiMontada) {
    // What cannot be saved: no name, a name too long, a definition that is no query; nothing is kept.
    struct Recusa {
        std::string nome;
        std::string definicao;
        const char* mensagem;
    };
    for (const auto& r : std::vector<Recusa>{
             {"", kDefinicaoConsultaSalva, "Informe o nome da consulta no menu."},
             {std::string(61, 'x'), kDefinicaoConsultaSalva, "O nome no menu tem no máximo 60 caracteres."},
             {"Usuários",
              R"({"tabelas": ["USUARIO"], "colunas": [{"tabela": "USUARIO", "coluna": "SENHA"}]})",
              "A tabela \"USUARIO\" não pode ser consultada."},
         }) {
        SCOPED_TRACE(r.nome);
        const auto resposta = Salvar(cliente_, r.nome, r.definicao);
        EXPECT_NE(resposta.status, 200) << resposta.corpo;
        EXPECT_EQ(resposta.json.value("message", std::string()), r.mensagem) << resposta.corpo;
    }
    EXPECT_EQ(Salvas(), 0);

    const auto salva = Salvar(cliente_, "Contas do plano", kDefinicaoConsultaSalva);
    ASSERT_EQ(salva.status, 200) << salva.corpo;
    EXPECT_EQ(salva.json["mensagens"],
              nlohmann::json::array({"Consulta \"Contas do plano\" salva no menu Consultas Personalizadas."}))
        << salva.corpo;
    // Saved again under the same name: replaced, not doubled.
    ASSERT_EQ(Salvar(cliente_, "Contas do plano", kDefinicaoConsultaSalva).status, 200);
    EXPECT_EQ(Salvas(), 1);

    const auto menu = cliente_.Get("/api/menu");
    ASSERT_EQ(menu.status, 200) << menu.corpo;
    const auto* acao = AcharAcaoConsultaSalva(menu.json["menu"], "actConsultaSalva1");
    ASSERT_NE(acao, nullptr) << menu.corpo;
    EXPECT_EQ((*acao)["caption"], "Contas do plano");
    EXPECT_EQ((*acao)["doFormulario"], true);

    const auto aberta = cliente_.Post("/api/menu/actions/actConsultaSalva1");
    ASSERT_EQ(aberta.status, 200) << aberta.corpo;
    ASSERT_EQ(aberta.json["abrir"].size(), 1u) << aberta.corpo;
    const auto id = aberta.json["abrir"][0]["id"].get<std::string>();
    const auto painel = cliente_.Get("/api/openings/" + id);
    ASSERT_EQ(painel.status, 200) << painel.corpo;
    EXPECT_EQ(painel.json["caption"], "Contas do plano");
    EXPECT_NE(painel.corpo.find("DESCRCONTA"), std::string::npos) << painel.corpo;
    const auto resumo = ExecutarAberto(id);
    ASSERT_EQ(resumo["estado"], "concluido") << resumo.dump();
    const auto pagina =
        cliente_.Get("/api/jobs/" + resumo["id"].get<std::string>() + "/results/nClientDataSet");
    ASSERT_EQ(pagina.status, 200) << pagina.corpo;
    EXPECT_EQ(pagina.json["linhas"], (nlohmann::json{{"Despesa"}, {"Provisão"}})) << pagina.corpo;

    // Another user: not in the menu, and not opened by its name.
    {
        auto con = servidor_.Banco().Conectar();
        fw::CriarUsuario(*con, {.login = "outro", .senha = "segredo-1", .empresas = {1}});
    }
    ClienteWeb outro(servidor_.Porta());
    ASSERT_EQ(outro.Login("outro", "segredo-1").status, 200);
    const auto menuOutro = outro.Get("/api/menu");
    ASSERT_EQ(menuOutro.status, 200);
    EXPECT_EQ(AcharAcaoConsultaSalva(menuOutro.json["menu"], "actConsultaSalva1"), nullptr);
    EXPECT_EQ(outro.Post("/api/menu/actions/actConsultaSalva1").status, 404);
}

} // namespace
} // namespace vorn
