/*
 * Runs the web mode from command line to shutdown. Servir prepares the database, blocks the stop
 * signals, builds the server's options, starts the server and waits for a signal. OpcoesServidor
 * merges three sources, the command line first, then section Web of the settings, then the
 * defaults, and wraps the menu factory so that a session keeps one form. The order in Servir
 * matters: the tables must exist before requests arrive, and the signals must be blocked before
 * threads are started.
 */
#include "shell/ComandoServe.h"

#include "framework/accounting/ConfiguracaoCtb.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/siblings/SenhaUsuario.h"
#include "shell/ComandoDb.h"
#include "shell/ComandosExecucao.h"
#include "shell/ExecutarProjeto.h"

#include <algorithm>
#include <csignal>
#include <pthread.h>

namespace vorn {
namespace {

constexpr int kPortaPadrao = 8080;

// The main form of a web session, made on its first read.
class MenuDaSessao {
public:
    // The session is accepted but not kept; the form starts null and is made on the first read of
    // the menu.
    explicit MenuDaSessao(fw::Sessao&) {}
    std::unique_ptr<fw::TnFrmMenu> form;
};

bool InstalacaoNova(const OpcoesServe& opcoes) {
    // A database named by the user is never taken for a fresh one, so it gets no demonstration
    // data even when it is empty.
    if (opcoes.urlInformada) return false;
    return !std::filesystem::exists(std::string(kUrlPadrao).substr(7));
}

void CriarAdministrador(const std::string& url, std::ostream& saida) {
    auto con = AbrirConexao(url);
    // Any existing user stops this, including those the demonstration has just created, so a
    // restart does not make a second administrator.
    if (!fw::SemUsuarios(*con)) return;
    const auto senha = fw::GerarSenhaAleatoria();
    fw::CriarUsuario(*con, {.login = "admin", .senha = senha, .administrador = true});
    saida << "Administrador criado: usuário admin, senha " << senha << " (mostrada só agora: anote-a).\n";
}

std::size_t LerQuantidadeServe(const fw::TnConfig& config, std::string_view chave, std::size_t padrao) {
    // A negative setting becomes 0 before the cast; without that, -1 would turn into the largest
    // unsigned number and lift the limit.
    return static_cast<std::size_t>(std::max(0, config.LerInteiro("Web", chave, static_cast<int>(padrao))));
}

// Section Web of the settings; what is missing keeps the server's default.
void LerLimitesWeb(const fw::TnConfig& config, fw::web::LimitesWeb& l) {
    l.sessoesPorUsuario = LerQuantidadeServe(config, "SessoesPorUsuario", l.sessoesPorUsuario);
    l.arquivosPorUsuario = LerQuantidadeServe(config, "ArquivosPorUsuario", l.arquivosPorUsuario);
    // The setting is in megabytes and the limit in bytes: 50 becomes 50 << 20 = 52,428,800. The
    // default is shifted down first so that both pass through the same unit.
    l.bytesArquivosPorUsuario =
        LerQuantidadeServe(config, "MegabytesArquivosPorUsuario", l.bytesArquivosPorUsuario >> 20) << 20;
    l.globaisPorSessao = LerQuantidadeServe(config, "GlobaisPorSessao", l.globaisPorSessao);
    l.bytesPorGlobal = LerQuantidadeServe(config, "BytesPorGlobal", l.bytesPorGlobal);
    l.falhasLoginPorConta = static_cast<int>(
        LerQuantidadeServe(config, "FalhasLoginPorConta", static_cast<std::size_t>(l.falhasLoginPorConta)));
    l.falhasLoginPorEndereco = static_cast<int>(LerQuantidadeServe(
        config, "FalhasLoginPorEndereco", static_cast<std::size_t>(l.falhasLoginPorEndereco)));
    l.esperaLoginMaxima = std::chrono::seconds(LerQuantidadeServe(
        config, "EsperaLoginMaximaSegundos", static_cast<std::size_t>(l.esperaLoginMaxima.count())));
}

sigset_t SinaisDeParada() {
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    return sinais;
}

} // namespace

// The parser writes into opcoes while it parses, so the object must outlive the parser. Values
// left out stay empty, which is how OpcoesServidor knows to look in the settings.
CLI::App* AdicionarComandoServe(CLI::App& app, OpcoesServe& opcoes) {
    auto* serve =
        app.add_subcommand("serve", "Inicia o modo web (servidor HTTP local) sobre o banco de dados");
    serve
        ->add_option("--port", opcoes.porta, "Porta (padrão: a configuração Web/Porta ou 8080; 0: uma livre)")
        ->check(CLI::Range(0, 65535));
    serve->add_option("--host", opcoes.host,
                      "Endereço em que escuta (padrão: a configuração Web/Host ou 127.0.0.1)");
    serve->add_option("--cliente", opcoes.cliente,
                      "Pasta do cliente web compilado (padrão: a configuração Web/PastaCliente ou "
                      "../share/vorn/cliente ao lado do programa)");
    return serve;
}

fw::web::OpcoesServidorWeb OpcoesServidor(const OpcoesServe& opcoes, FabricaMenu menu) {
    const fw::TnConfig config;
    fw::web::OpcoesServidorWeb o;
    o.urlBanco = opcoes.url;
    o.host = !opcoes.host.empty() ? opcoes.host : config.LerString("Web", "Host", "127.0.0.1");
    // Tested for presence and not for zero, because 0 is a valid request for any free port.
    o.porta = opcoes.porta ? *opcoes.porta : config.LerInteiro("Web", "Porta", kPortaPadrao);
    // Installed beside the program, as the build has it too.
    const auto clientePadrao = (PastaDoPrograma() / ".." / "share" / "vorn" / "cliente").lexically_normal();
    o.pastaCliente = !opcoes.cliente.empty()
                         ? opcoes.cliente
                         : config.LerString("Web", "PastaCliente", clientePadrao.string());
    // Connection limits; times in seconds. The server refuses values that make no sense.
    const auto segundos = [&config](std::string_view chave, std::chrono::milliseconds padrao) {
        // Settings are whole seconds while the server counts milliseconds: a setting of 10 gives
        // 10,000 ms, and an unset one returns the default cut to whole seconds.
        const auto s = std::chrono::duration_cast<std::chrono::seconds>(padrao).count();
        return std::chrono::milliseconds(
            std::chrono::seconds(config.LerInteiro("Web", chave, static_cast<int>(s))));
    };
    o.prazoCabecalho = segundos("PrazoCabecalho", o.prazoCabecalho);
    o.prazoPedido = segundos("PrazoPedido", o.prazoPedido);
    o.ociosoConexao = segundos("OciosoConexao", o.ociosoConexao);
    o.pedidosPorConexao = config.LerInteiro("Web", "PedidosPorConexao", o.pedidosPorConexao);
    o.conexoesPorEndereco = config.LerInteiro("Web", "ConexoesPorEndereco", o.conexoesPorEndereco);
    o.conexoesAbertas = config.LerInteiro("Web", "ConexoesAbertas", o.conexoesAbertas);
    o.bytesPendentes = LerQuantidadeServe(config, "MegabytesPendentes", o.bytesPendentes >> 20) << 20;
    o.trabalhadores = config.LerInteiro("Web", "Trabalhadores", o.trabalhadores);
    o.filaConexoes = config.LerInteiro("Web", "FilaConexoes", o.filaConexoes);
    LerLimitesWeb(config, o.limites);
    if (menu)
        o.formularioMenu = [menu = std::move(menu)](fw::Sessao& sessao) {
            // The form lives in the session's own service, so two sessions do not share one.
            // Without a factory the handler is left unset.
            auto& daSessao = sessao.Servico<MenuDaSessao>();
            // Read after every change of the selection or of the company's configuration.
            AtivarEmpresaDaSelecao(sessao);
            if (!daSessao.form) daSessao.form = menu(sessao);
            daSessao.form->Mostrar();
            return daSessao.form->ParaJson();
        };
    return o;
}

void PrepararBancoServe(const OpcoesServe& opcoes, std::ostream& saida) {
    // Decided before anything opens the database, since the demonstration creates the very file
    // this test looks for. The administrator comes last, when the users table exists and the
    // demonstration's users can be seen.
    if (InstalacaoNova(opcoes)) {
        saida << "Primeiro início: criando a instalação de demonstração.\n";
        PreencherDemo(opcoes.url, {}, saida);
    } else {
        AtualizarBanco(opcoes.url, saida);
    }
    CriarAdministrador(opcoes.url, saida);
}

int Servir(const OpcoesServe& opcoes, FabricaMenu menu, std::ostream& saida) {
    PrepararBancoServe(opcoes, saida);
    // Blocked before the server's threads start, so that only the wait below receives them.
    const sigset_t sinais = SinaisDeParada();
    // New threads inherit the mask, and sigwait needs the signals blocked. The database work above
    // runs unblocked, so Ctrl+C can still end it in the usual way.
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
    fw::web::ServidorWeb servidor(OpcoesServidor(opcoes, std::move(menu)));
    // The port in use can differ from the one asked for, as with 0, so the printed address takes
    // the answer of Iniciar.
    const int porta = servidor.Iniciar();
    saida << "Vorn no ar em http://" << servidor.Opcoes().host << ":" << porta << "/ (Ctrl+C encerra)\n"
          << std::flush;
    int sinal = 0;
    // Holds this thread until a stop signal comes. The flush above is needed because nothing else
    // would push the address out during the wait.
    sigwait(&sinais, &sinal);
    saida << "Encerrando.\n";
    servidor.Parar();
    return 0;
}

} // namespace vorn
