/*
 * Opens, creates, updates and fills the database for the command line. Creating and updating meet
 * in GarantirTabelas, which brings the schema up to date, runs the after-conversion hook and fills
 * the reference lists, in that order. PreencherDemo goes through the creation first, because its
 * data needs the tables.
 */
#include "shell/ComandoDb.h"

#include "framework/db/Conexao.h"
#include "framework/db/DepoisConverter.h"
#include "framework/db/Esquema.h"
#include "framework/dm/DadosReferencia.h"
#include "framework/siblings/DemoIrmaos.h"

#include <filesystem>

namespace vorn {

namespace {

void CriarPastaDoArquivo(const std::string& url) {
    // Other databases have no local file. For "sqlite:./data/vorn.db" the 7 characters of the
    // prefix are cut and "./data" is created; a bare file name has no folder to create.
    if (url.rfind("sqlite:", 0) != 0) return;
    std::filesystem::path arquivo = url.substr(7);
    if (arquivo.has_parent_path()) std::filesystem::create_directories(arquivo.parent_path());
}

int GarantirTabelas(fw::Conexao& con, const std::string& url, std::ostream& saida) {
    int alteracoes = 0;
    fw::GarantirEsquema(con, [&](const std::string& linha) {
        saida << linha << "\n";
        ++alteracoes;
    });
    // Every time, not only when something changed: the hook's work must also follow a conversion whose
    // hook failed the previous time.
    fw::ExecutarDepoisConverter(con);
    // The modules' reference lists, on every installation and not only the demonstration's.
    fw::PreencherDadosReferencia(con);
    saida << "Banco de dados pronto: " << fw::UrlSemSenha(url) << " (" << alteracoes << " alteração(ões))\n";
    // The result is a fixed 0, so a failure can reach the caller as an exception but not as a
    // code.
    return 0;
}

} // namespace

std::unique_ptr<fw::Conexao> AbrirConexao(const std::string& url) {
    CriarPastaDoArquivo(url);
    return fw::Conexao::Abrir(url);
}

int IniciarBanco(const std::string& url, std::ostream& saida) {
    auto con = AbrirConexao(url);
    if (con->GetDialeto() == fw::Dialeto::PostgreSQL) {
        try {
            con->ExecuteDirect("CREATE EXTENSION IF NOT EXISTS unaccent");
        } catch (const fw::EBancoDados& e) {
            // A missing extension is a warning, not a failure: creating it can need rights this
            // user lacks, and the tables are still made.
            saida << "Aviso: a extensão unaccent não pôde ser criada (" << e.what()
                  << "); peça ao administrador do servidor.\n";
        }
    }
    return GarantirTabelas(*con, url, saida);
}

int AtualizarBanco(const std::string& url, std::ostream& saida) {
    auto con = fw::Conexao::Abrir(url);
    return GarantirTabelas(*con, url, saida);
}

int PreencherDemo(const std::string& url, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    int rc = IniciarBanco(url, saida);
    // Opened after IniciarBanco has returned and closed its own connection.
    auto con = fw::Conexao::Abrir(url);
    const auto demo = fw::PreencherDemoIrmaos(*con);
    fw::PreencherDemosModulos(*con, opcoes, saida);
    saida << "Instalação de demonstração pronta.\n";
    for (const auto& usuario : demo.usuariosCriados)
        saida << "Usuário " << usuario.login << ", senha " << usuario.senha
              << " (mostrada só agora: anote-a).\n";
    return rc;
}

} // namespace vorn
