#include "shell/ComandosUsuario.h"

#include "framework/siblings/AcessoUsuario.h"
#include "framework/siblings/SenhaUsuario.h"
#include "shell/ComandoDb.h"

namespace vorn {
namespace {

// The first line of the input, without its line end; a random one when not asked to read.
std::string Senha(bool lerEntrada, std::istream& entrada) {
    if (!lerEntrada) return fw::GerarSenhaAleatoria();
    std::string senha;
    std::getline(entrada, senha);
    if (!senha.empty() && senha.back() == '\r') senha.pop_back();
    if (senha.empty()) throw fw::ENError("Nenhuma senha lida da entrada");
    return senha;
}

void MostrarSenha(bool lida, const std::string& login, const std::string& senha, std::ostream& saida) {
    if (lida)
        saida << "Senha do usuário " << login << " gravada.\n";
    else
        saida << "Usuário " << login << ", senha " << senha << " (mostrada só agora: anote-a).\n";
}

} // namespace

void AdicionarComandosUsuario(CLI::App& app, ComandosUsuario& comandos) {
    auto* user = app.add_subcommand("user", "Usuários do sistema");
    user->require_subcommand(1);
    comandos.add = user->add_subcommand("add", "Inclui um usuário com uma senha nova");
    comandos.add->add_option("login", comandos.login, "Login do usuário")->required();
    comandos.add->add_flag("--admin", comandos.administrador, "Administrador: vê todas as empresas");
    comandos.add->add_option("--empresa", comandos.empresas, "Empresa que o usuário vê (repetível)");
    comandos.add->add_flag("--senha-stdin", comandos.senhaStdin, "Lê a senha da primeira linha da entrada");
    comandos.passwd = user->add_subcommand("passwd", "Troca a senha de um usuário");
    comandos.passwd->add_option("login", comandos.login, "Login do usuário")->required();
    comandos.passwd->add_flag("--senha-stdin", comandos.senhaStdin,
                              "Lê a senha da primeira linha da entrada");
}

std::optional<int> RodarComandosUsuario(const ComandosUsuario& comandos, const std::string& url,
                                        std::istream& entrada, std::ostream& saida, std::ostream& erros) {
    const bool add = comandos.add && comandos.add->parsed();
    const bool passwd = comandos.passwd && comandos.passwd->parsed();
    if (!add && !passwd) return std::nullopt;
    try {
        auto con = AbrirConexao(url);
        const auto senha = Senha(comandos.senhaStdin, entrada);
        // A generated password follows the rule already; a typed one is checked before anything is written.
        if (auto fraca = fw::ConferirForcaSenha(comandos.login, senha); !fraca.empty())
            throw fw::ENError(std::move(fraca));
        if (add)
            fw::CriarUsuario(*con, {.login = comandos.login,
                                    .senha = senha,
                                    .administrador = comandos.administrador,
                                    .empresas = comandos.empresas});
        else
            fw::TrocarSenha(*con, comandos.login, senha);
        MostrarSenha(comandos.senhaStdin, comandos.login, senha, saida);
        return 0;
    } catch (const std::exception& e) {
        erros << "Erro: " << e.what() << "\n";
        return 1;
    }
}

} // namespace vorn
