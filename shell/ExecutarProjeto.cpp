#include "shell/ExecutarProjeto.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/TnFrmMenu.h"
#include "framework/session/Sessao.h"
#include "shell/ComandoDb.h"
#include "shell/ComandosExecucao.h"
#include "shell/ComandosRegistro.h"
#include "shell/ComandosUsuario.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iostream>
#include <sys/stat.h>

namespace vorn {

std::filesystem::path PastaDoPrograma() {
    std::error_code erro;
    const auto programa = std::filesystem::read_symlink("/proc/self/exe", erro);
    if (erro) throw fw::ENError("Não foi possível achar a pasta do programa: " + erro.message());
    return programa.parent_path();
}

namespace {

std::string RodapeSplash(const std::vector<std::string>& produtos) {
    std::string texto;
    for (const auto& produto : produtos)
        texto += (texto.empty() ? "" : ", ") + produto;
    // The line break keeps a parse error that follows the help text on a line of its own.
    return texto.empty() ? texto : "Outros produtos da suíte: " + texto + "\n";
}

// Reported, not fatal: the program goes on with the libraries that opened.
bool RelatarFalhas(const fw::BibliotecasModulo& bibliotecas, std::ostream& erros) {
    for (const auto& falha : bibliotecas.Falhas())
        erros << "Erro: a biblioteca " << falha.arquivo.string() << " não abriu: " << falha.mensagem << "\n";
    return !bibliotecas.Falhas().empty();
}

// The menu with the main form's own actions (the user process files), and the form's warnings of the
// files it skipped.
int ListarMenuDoProjeto(const Projeto& projeto, fw::Sessao& sessao) {
    fw::ListaAcoes proprias;
    if (projeto.menu) {
        const auto form = projeto.menu(sessao);
        proprias = form->AcoesProprias();
    }
    const auto& mensagens = sessao.ControleMensagem();
    for (const auto no : mensagens.Filhos())
        std::cerr << "Aviso: " << mensagens.GetNo(no).texto << "\n";
    const int rc = ListarMenu(sessao.GetPersonalizacao().Modulos(), proprias, std::cout, std::cerr);
    return rc != 0 ? rc : ListarAreasTrabalho(sessao, std::cout);
}

// The program's log goes to a file of the data folder (setting Log/Arquivo, relative to the data folder),
// rotated, so that the terminal keeps only what is said to the user. A file that cannot be opened leaves
// the log on the terminal.
void ConfigurarLogDoPrograma(const fw::TnConfig& config) {
    std::filesystem::path arquivo = fw::Trim(config.LerString("Log", "Arquivo"));
    if (arquivo.empty()) arquivo = std::filesystem::path("log") / "vorn.log";
    if (arquivo.is_relative()) arquivo = fw::PegarPastaDados() / arquivo;
    const auto megabytes = std::max(1, config.LerInteiro("Log", "MegabytesArquivo", 10));
    const auto guardados = std::max(0, config.LerInteiro("Log", "ArquivosGuardados", 5));
    try {
        fw::Log::ConfigurarPrograma(arquivo, static_cast<std::size_t>(megabytes) << 20,
                                    static_cast<std::size_t>(guardados));
    } catch (const std::exception&) {
        std::cerr
            << "Aviso: não foi possível abrir o arquivo de log (Log/Arquivo); o log segue no terminal.\n";
    }
}

} // namespace

std::filesystem::path PastaModulos(const std::string& opcao, const fw::TnConfig& config) {
    if (!opcao.empty()) return opcao;
    if (auto configurada = config.LerString("Vorn", "PastaModulos"); !configurada.empty()) return configurada;
    return (PastaDoPrograma() / ".." / "lib" / "modulos").lexically_normal();
}

int ExecutarProjeto(const Projeto& projeto, int argc, const char* const* argv) {
    // The books of an office's clients: the database, the data folder and every file the program writes are
    // its owner's alone.
    ::umask(077);
    CLI::App app{"Vorn - " + projeto.titulo};
    if (projeto.splash) app.footer(RodapeSplash(projeto.splash()));
    app.require_subcommand(1);
    std::string url = kUrlPadrao;
    app.add_option("--db", url, "Banco de dados: sqlite:CAMINHO ou postgresql://...")->capture_default_str();
    std::string pastaModulos;
    app.add_option("--modulos", pastaModulos,
                   "Pasta das bibliotecas de módulo (padrão: a configuração Vorn/PastaModulos ou "
                   "../lib/modulos ao lado do programa)");

    auto* db = app.add_subcommand("db", "Banco de dados");
    db->require_subcommand(1);
    auto* init = db->add_subcommand("init", "Cria o banco de dados e as tabelas que faltam");
    auto* upgrade = db->add_subcommand("upgrade", "Cria as tabelas e colunas que faltam, sem apagar nada");
    auto* demo = app.add_subcommand("demo", "Prepara o banco de dados com uma instalação de demonstração");
    fw::OpcoesDemo opcoesDemo;
    demo->add_option("--entries", opcoesDemo.lancamentos, "Quantidade de lançamentos contábeis a gerar")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    OpcoesServe opcoesServe;
    auto* serve = AdicionarComandoServe(app, opcoesServe);
    ComandosUsuario usuario;
    AdicionarComandosUsuario(app, usuario);
    auto* classes = app.add_subcommand("classes", "Lista as classes registradas, com seu papel e biblioteca");
    auto* menu = app.add_subcommand("menu", "Mostra o menu principal montado pelas classes registradas");
    ComandosExecucao execucao;
    AdicionarComandosExecucao(app, execucao);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version end well; any wrong option or argument is a usage error, exit 2 like the others.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : kSaidaParametro;
    }
    // Outside the try: an error a module raised is read in the handler below, and its text and type live in
    // that module's library, which must still be open then.
    fw::BibliotecasModulo bibliotecas;
    try {
        // Opened before any command: the libraries also declare the tables the database commands create.
        const fw::TnConfig config;
        ConfigurarLogDoPrograma(config);
        fw::Conexao::DefinirEsperaBloqueioPadrao(
            config.LerInteiro("Banco", "EsperaBloqueioMs", fw::kEsperaBloqueioPadraoMs));
        fw::ConexaoSQLite::DefinirCachePaginasPadraoMb(
            config.LerInteiro("Banco", "CacheSQLiteMB", fw::kCachePaginasSQLitePadraoMb));
        bibliotecas = fw::CarregarBibliotecas(PastaModulos(pastaModulos, config), projeto.modulo);
        const bool falhou = RelatarFalhas(bibliotecas, std::cerr);
        int rc = 0;
        if (init->parsed()) rc = IniciarBanco(url, std::cout);
        if (upgrade->parsed()) rc = AtualizarBanco(url, std::cout);
        if (demo->parsed()) rc = PreencherDemo(url, opcoesDemo, std::cout);
        if (serve->parsed()) {
            opcoesServe.url = url;
            opcoesServe.urlInformada = app.get_option("--db")->count() > 0;
            rc = Servir(opcoesServe, projeto.menu, std::cout);
        }
        if (auto feito = RodarComandosUsuario(usuario, url, std::cin, std::cout, std::cerr)) rc = *feito;
        if (classes->parsed() || menu->parsed()) {
            fw::Sessao sessao(AbrirConexao(url), fw::ModoExecucao::Lote);
            fw::EscopoSessao escopo(sessao);
            rc = classes->parsed() ? ListarClasses(bibliotecas, std::cout)
                                   : ListarMenuDoProjeto(projeto, sessao);
        }
        if (auto executado = RodarComandosExecucao(execucao, url, std::cout, std::cerr)) rc = *executado;
        return rc != 0 ? rc : (falhou ? 1 : 0);
    } catch (const std::exception& e) {
        std::cerr << "Erro: " << fw::TextoErroParaUsuario(e) << "\n";
        return 1;
    } catch (...) {
        std::cerr << "Erro: falha inesperada\n";
        return 1;
    }
}

} // namespace vorn
