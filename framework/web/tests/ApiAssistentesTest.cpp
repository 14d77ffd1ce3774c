// The wizard calls of the web API over real HTTP: a wizard opened by class and by menu action, its steps
// handed to the screen and opened-process calls, next and back with a step's refusal keeping it in place,
// the last step's finish, closing, rights and the company the wizard was opened for.

#include "framework/base/Arquivos.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/IWizard.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/messages/Excecoes.h"
#include "framework/net/TnHTTP.h"
#include "framework/session/Dialogo.h"
#include "framework/siblings/AcessoUsuario.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fw::web {
namespace {

using teste::ClienteWeb;
using teste::ServidorWebTeste;

const DeclaracaoProcesso& DeclaracaoPassoAssistenteWeb() {
    static const DeclaracaoProcesso declaracao{
        .caption = "Descrição do Grupo",
        .itens = {{.alias = "pDescricao", .caption = "Descrição"},
                  {.alias = "pArquivo", .caption = "Arquivo", .tipo = TipoItemParam::ArquivoAbrir}},
        .menus = {{.categoria = "99 Testes", .caption = "Descrição do Grupo"}},
    };
    return declaracao;
}

// What the step read from the file it was given, when it moved on.
std::string& ConteudoLidoAssistenteWeb() {
    static std::string conteudo;
    return conteudo;
}

// Moving on from it asks for the description, which the next steps read from the wizard.
class TTesteDPPassoAssistenteWeb : public TnDMPowerParam, public IWizardItem {
public:
    explicit TTesteDPPassoAssistenteWeb(Sessao& s) : TnDMPowerParam(s, DeclaracaoPassoAssistenteWeb()) {}

    void SetControl(IWizardControl* controle) override { controle_ = controle; }
    void DoNextItem() override {
        const auto descricao = Param("pDescricao").GetAsString();
        if (descricao.empty()) throw EnParam("pDescricao", "Informe a descrição");
        controle_->SetParametro("Descricao", descricao);
        if (const auto arquivo = Param("pArquivo").GetAsString(); !arquivo.empty()) {
            std::ifstream entrada(arquivo, std::ios::binary);
            ConteudoLidoAssistenteWeb().assign(std::istreambuf_iterator<char>(entrada), {});
        }
    }

private:
    IWizardControl* controle_ = nullptr;
};

const RegistrarClasse<TTesteDPPassoAssistenteWeb> regPassoAssistenteWeb{
    "TTesteDPPassoAssistenteWeb", "TnDMPowerParam",
    AcoesDoProcesso(DeclaracaoPassoAssistenteWeb(), "TTesteDPPassoAssistenteWeb")};

const DeclaracaoProcesso& DeclaracaoAssistenteWeb() {
    static const DeclaracaoProcesso declaracao{
        .caption = "Assistente de Teste",
        .menus = {{.categoria = "99 Testes", .caption = "Assistente de Teste"}},
    };
    return declaracao;
}

class TTesteDPAssistenteWeb : public TnDMPowerParamWizard {
public:
    explicit TTesteDPAssistenteWeb(Sessao& s) : TnDMPowerParamWizard(s, DeclaracaoAssistenteWeb()) {}

    // Once a description was taken, closing asks first.
    bool PodeFechar() override {
        return !TemParametro("Descricao") || nMessageDlg("Fechar o assistente?", TipoDialogo::Confirmacao,
                                                         {"Sim", "Não"}, "AssistenteWebFechar") == 0;
    }

protected:
    void CriarListaDM() override {
        TnDMPowerParamWizard::CriarListaDM();
        AddDP("TTesteDPPassoAssistenteWeb", "Descrição", false);
        AddDM("TNurexDMEstab", "Estabelecimentos", false, true);
    }
};

const RegistrarClasse<TTesteDPAssistenteWeb> regAssistenteWeb{
    "TTesteDPAssistenteWeb", "TnDMPowerParamWizard",
    AcoesDoProcesso(DeclaracaoAssistenteWeb(), "TTesteDPAssistenteWeb")};

constexpr const char* kAssistente = "/api/wizards/TTesteDPAssistenteWeb";

// The data folder of the test, put back at the end; made before the server, which stores uploads there.
class PastaDadosAssistentesWeb {
public:
    PastaDadosAssistentesWeb() : anterior_(PegarPastaDados()) { DefinirPastaDados(pasta_.Caminho()); }
    ~PastaDadosAssistentesWeb() { DefinirPastaDados(anterior_); }
    PastaDadosAssistentesWeb(const PastaDadosAssistentesWeb&) = delete;
    PastaDadosAssistentesWeb& operator=(const PastaDadosAssistentesWeb&) = delete;
    const std::filesystem::path& Caminho() const { return pasta_.Caminho(); }

private:
    std::filesystem::path anterior_;
    teste::PastaTemporaria pasta_;
};

class ApiAssistentesTest : public ::testing::Test {
protected:
    // Uploads the bytes as the browser client does: raw body, name in X-File-Name.
    std::string EnviarArquivo(const ClienteWeb& cliente, const std::string& nome, const std::string& bytes) {
        TnHTTP http;
        CabecalhosHttp cabecalhos{
            {"Cookie", cliente.cookie}, {"X-CSRF-Token", cliente.csrf}, {"X-File-Name", nome}};
        const auto r = http.PostCustomHeader(fmt::format("http://127.0.0.1:{}/api/files", servidor_.Porta()),
                                             bytes, cabecalhos, "application/octet-stream");
        EXPECT_EQ(r.status, 201) << r.corpo;
        return nlohmann::json::parse(r.corpo, nullptr, false).value("id", "");
    }

    // A user of companies 1 and 2 with only these rights.
    ClienteWeb ClienteComDireitos(const std::string& login, const std::vector<std::string>& direitos) {
        {
            auto con = servidor_.Banco().Conectar();
            const auto usuario =
                CriarUsuario(*con, {.login = login, .senha = "segredo-1", .empresas = {1, 2}});
            for (const auto& direito : direitos)
                ExecutarSQL(*con, "INSERT INTO USUARIODIREITO (CODIGOUSUARIO, NOMEDIREITO) VALUES (:pU, :pD)",
                            {Variant(usuario.codigo), Variant(direito)});
        }
        ClienteWeb cliente(servidor_.Porta());
        EXPECT_EQ(cliente.Login(login, "segredo-1").status, 200);
        return cliente;
    }

    PastaDadosAssistentesWeb dados_;
    ServidorWebTeste servidor_;
};

// A file item of a step names one of the session's uploads; the step reads the stored file, never a path
// the browser typed, and the panel keeps the upload's id.
TEST_F(ApiAssistentesTest, ArquivoEnviadoChegaAoPassoPeloCaminhoGuardado) {
    auto cliente = servidor_.ClienteAdministrador();
    ASSERT_EQ(cliente.Put("/api/selection", {{"empresa", 1}}).status, 200);
    const auto aberto = cliente.Get(kAssistente);
    ASSERT_EQ(aberto.status, 200) << aberto.corpo;
    const auto abertura = "/api/openings/" + aberto.json["passo"]["id"].get<std::string>();
    EXPECT_EQ(cliente.Put(abertura + "/params", {{"pDescricao", "X"}, {"pArquivo", "/etc/passwd"}}).status,
              422);
    const auto id = EnviarArquivo(cliente, "ecd.txt", "|0000|LECD|");
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(cliente.Put(abertura + "/params", {{"pDescricao", "X"}, {"pArquivo", id}}).status, 200);
    ConteudoLidoAssistenteWeb().clear();
    const auto proximo = cliente.Post(std::string(kAssistente) + "/next");
    ASSERT_EQ(proximo.status, 200) << proximo.corpo;
    EXPECT_EQ(ConteudoLidoAssistenteWeb(), "|0000|LECD|");
    const auto volta = cliente.Post(std::string(kAssistente) + "/back");
    ASSERT_EQ(volta.status, 200) << volta.corpo;
    EXPECT_EQ(volta.corpo.find(dados_.Caminho().string()), std::string::npos) << "no server path shown";

    // The close question: unanswered, "Não" keeps the wizard, "Sim" closes it.
    EXPECT_EQ(cliente.Delete(kAssistente).status, 409);
    const auto fica =
        cliente.Enviar("DELETE", kAssistente, R"({"respostas": {"AssistenteWebFechar": "Não"}})");
    ASSERT_EQ(fica.status, 200) << fica.corpo;
    EXPECT_EQ(fica.json["fechado"], false);
    EXPECT_EQ(cliente.Get(std::string(kAssistente) + "/step").status, 200);
    const auto fecha =
        cliente.Enviar("DELETE", kAssistente, R"({"respostas": {"AssistenteWebFechar": "Sim"}})");
    ASSERT_EQ(fecha.status, 200) << fecha.corpo;
    EXPECT_EQ(fecha.json["fechado"], true);
}

TEST_F(ApiAssistentesTest, PassosNaTelaENoProcessoAvancarVoltarEConcluir) {
    auto cliente = servidor_.ClienteAdministrador();
    ASSERT_EQ(cliente.Put("/api/selection", {{"empresa", 1}}).status, 200);
    const auto aberto = cliente.Get(kAssistente);
    ASSERT_EQ(aberto.status, 200) << aberto.corpo;
    EXPECT_EQ(aberto.json["caption"], "Assistente de Teste");
    EXPECT_EQ(aberto.json["passos"],
              (nlohmann::json::array({{{"caption", "Descrição"}, {"tipo", "processo"}},
                                      {{"caption", "Estabelecimentos"}, {"tipo", "tela"}}})));
    EXPECT_EQ(aberto.json["ativo"], 0);
    const auto& processo = aberto.json["passo"];
    ASSERT_EQ(processo["tipo"], "processo");
    const auto primeira = "/api/openings/" + processo["id"].get<std::string>();

    // The step refuses to be left: the wizard stays on it and says why.
    const auto recusa = cliente.Post(std::string(kAssistente) + "/next");
    EXPECT_EQ(recusa.status, 422) << recusa.corpo;
    EXPECT_EQ(recusa.json["param"], "pDescricao");
    const auto voltaNoPrimeiro = cliente.Post(std::string(kAssistente) + "/back");
    ASSERT_EQ(voltaNoPrimeiro.status, 200) << voltaNoPrimeiro.corpo;
    EXPECT_EQ(voltaNoPrimeiro.json["ativo"], 0);
    // The browser closed the step to move: read where the wizard stands, the step is handed out again.
    ASSERT_EQ(cliente.Delete(primeira).status, 200);
    const auto onde = cliente.Get(std::string(kAssistente) + "/step");
    ASSERT_EQ(onde.status, 200) << onde.corpo;
    EXPECT_EQ(onde.json["ativo"], 0);
    const auto abertura = "/api/openings/" + onde.json["passo"]["id"].get<std::string>();

    // The panel is the opened process's: what the user types there is what the step reads.
    ASSERT_EQ(cliente.Put(abertura + "/params", {{"pDescricao", "Holding"}}).status, 200);
    const auto segundo = cliente.Post(std::string(kAssistente) + "/next");
    ASSERT_EQ(segundo.status, 200) << segundo.corpo;
    EXPECT_EQ(segundo.json["ativo"], 1);
    EXPECT_EQ(segundo.json["concluido"], false);
    const auto& tela = segundo.json["passo"];
    ASSERT_EQ(tela["tipo"], "tela");
    const auto tag = tela["tag"].get<std::string>();
    const auto linhas = cliente.Get("/api/screens/" + tela["classe"].get<std::string>() + "/rows?tag=" + tag);
    ASSERT_EQ(linhas.status, 200) << linhas.corpo;
    EXPECT_GT(linhas.json["total"].get<int>(), 0);

    // The last step's finish leaves it where it is.
    const auto concluido = cliente.Post(std::string(kAssistente) + "/next");
    ASSERT_EQ(concluido.status, 200) << concluido.corpo;
    EXPECT_EQ(concluido.json["concluido"], true);
    EXPECT_EQ(concluido.json["ativo"], 1);

    // Back, the process step is handed out again under a new opening; the old one is gone.
    const auto volta = cliente.Post(std::string(kAssistente) + "/back");
    ASSERT_EQ(volta.status, 200) << volta.corpo;
    EXPECT_EQ(volta.json["ativo"], 0);
    EXPECT_NE("/api/openings/" + volta.json["passo"]["id"].get<std::string>(), abertura);
    EXPECT_EQ(cliente.Get(abertura).status, 404);
    EXPECT_EQ(cliente.Get("/api/openings/" + volta.json["passo"]["id"].get<std::string>()).status, 200);

    const auto fechado =
        cliente.Enviar("DELETE", kAssistente, R"({"respostas": {"AssistenteWebFechar": "Sim"}})");
    ASSERT_EQ(fechado.status, 200);
    EXPECT_EQ(fechado.json["fechado"], true);
    EXPECT_EQ(cliente.Post(std::string(kAssistente) + "/next").status, 404);
    EXPECT_EQ(cliente.Get("/api/openings/" + volta.json["passo"]["id"].get<std::string>()).status, 404);
}

TEST_F(ApiAssistentesTest, PorAcaoERecusas) {
    auto cliente = servidor_.ClienteAdministrador();
    const auto porAcao = cliente.Get("/api/wizards?acao=actTTesteDPAssistenteWeb");
    ASSERT_EQ(porAcao.status, 200) << porAcao.corpo;
    EXPECT_EQ(porAcao.json["classe"], "TTesteDPAssistenteWeb");
    struct Caso {
        std::string caminho;
        int status;
    };
    for (const auto& c : {Caso{"/api/wizards?acao=actNaoExiste", 404}, Caso{"/api/wizards", 400},
                          Caso{"/api/wizards/TNaoExiste", 404},
                          // A process is not a wizard, and a wizard has no panel of its own.
                          Caso{"/api/wizards/TTesteDPPassoAssistenteWeb", 422},
                          Caso{"/api/processes/TTesteDPAssistenteWeb", 422},
                          Caso{"/api/processes?acao=actTTesteDPAssistenteWeb", 422}})
        EXPECT_EQ(cliente.Get(c.caminho).status, c.status) << c.caminho;
}

// The wizard's right and each step's right; the rows a step's screen shows are the user's companies'.
TEST_F(ApiAssistentesTest, DireitosDoAssistenteEDosPassosEEmpresasDoUsuario) {
    auto semAssistente = ClienteComDireitos("semassistente", {"actOutraCoisa"});
    EXPECT_EQ(semAssistente.Get(kAssistente).status, 403);
    EXPECT_EQ(semAssistente.Get("/api/wizards?acao=actTTesteDPAssistenteWeb").status, 403);

    auto semPasso = ClienteComDireitos("sempasso", {"actTTesteDPAssistenteWeb"});
    const auto semDireitoAoPasso = semPasso.Get(kAssistente);
    EXPECT_EQ(semDireitoAoPasso.status, 403);
    EXPECT_EQ(semDireitoAoPasso.json["message"], "Sem direito de acesso ao passo \"Descrição\"");
    EXPECT_EQ(semPasso.Post(std::string(kAssistente) + "/next").status, 404);

    auto completo = ClienteComDireitos(
        "completo", {"actTTesteDPAssistenteWeb", "actTTesteDPPassoAssistenteWeb", "actTNurexDMEstab"});
    ASSERT_EQ(completo.Put("/api/selection", {{"empresa", 2}}).status, 200);
    const auto aberto = completo.Get(kAssistente);
    ASSERT_EQ(aberto.status, 200) << aberto.corpo;
    const auto abertura = "/api/openings/" + aberto.json["passo"]["id"].get<std::string>();
    ASSERT_EQ(completo.Put(abertura + "/params", {{"pDescricao", "Holding"}}).status, 200);
    const auto tela = completo.Post(std::string(kAssistente) + "/next");
    ASSERT_EQ(tela.status, 200) << tela.corpo;
    const auto linhas =
        completo.Get("/api/screens/" + tela.json["passo"]["classe"].get<std::string>() +
                     "/rows?tag=" + tela.json["passo"]["tag"].get<std::string>() + "&limit=1000");
    ASSERT_EQ(linhas.status, 200) << linhas.corpo;
    std::set<std::int64_t> empresas;
    for (const auto& linha : linhas.json["linhas"])
        for (const auto& [campo, valor] : linha.items())
            if (campo == "CODIGOEMPRESA") empresas.insert(valor.get<std::int64_t>());
    EXPECT_FALSE(empresas.empty());
    for (const auto empresa : empresas)
        EXPECT_TRUE(empresa == 1 || empresa == 2) << empresa;
}

// A wizard opened for one company does not go on for another: it is opened again.
TEST_F(ApiAssistentesTest, OutraEmpresaSelecionadaPedeAbrirDeNovo) {
    auto cliente = servidor_.ClienteAdministrador();
    ASSERT_EQ(cliente.Put("/api/selection", {{"empresa", 1}}).status, 200);
    ASSERT_EQ(cliente.Get(kAssistente).status, 200);
    ASSERT_EQ(cliente.Put("/api/selection", {{"empresa", 2}}).status, 200);
    EXPECT_EQ(cliente.Post(std::string(kAssistente) + "/back").status, 409);
    const auto reaberto = cliente.Get(kAssistente);
    ASSERT_EQ(reaberto.status, 200) << reaberto.corpo;
    EXPECT_EQ(cliente.Post(std::string(kAssistente) + "/back").status, 200);
}

} // namespace
} // namespace fw::web
