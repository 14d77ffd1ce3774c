#include "framework/base/Arquivos.h"

#include "framework/base/Erros.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fw {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

std::vector<std::string> NomesRelativos(const std::vector<fs::path>& caminhos, const fs::path& base) {
    std::vector<std::string> nomes;
    for (const auto& p : caminhos)
        nomes.push_back(p.lexically_relative(base).generic_string());
    return nomes;
}

TEST(ArquivosTest, DirTempDoProcesso) {
    const auto pasta = PegarDirTemp();
    EXPECT_TRUE(fs::is_directory(pasta));
    EXPECT_EQ(pasta.filename(), "vorn-" + std::to_string(::getpid()));
    EXPECT_EQ(pasta.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(PegarDirTemp(), pasta);
}

// A process that ends normally takes its temp folder, files and all, and leaves what it put in the user's
// folder. A forked child makes a folder of its own and, when it exits, never takes its parent's.
TEST(ArquivosTest, DirTempDoProcessoSaiComEle) {
    PastaTemporaria usuario;
    DefinirDirTempUsuario(usuario.Caminho());
    const auto doPai = PegarDirTemp();
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        const auto pasta = PegarDirTemp();
        const bool propria = pasta != doPai && fs::create_directories(pasta / "sub");
        std::ofstream(pasta / "sub" / "parte.csv") << "1;2\n";
        std::ofstream(PegarDirTempUsuario() / "exportacao.csv") << "1;2\n";
        std::exit(propria ? 0 : 3);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / ("vorn-" + std::to_string(filho))));
    EXPECT_TRUE(fs::is_directory(doPai));
    EXPECT_TRUE(fs::is_regular_file(usuario.Caminho() / "exportacao.csv"));
    DefinirDirTempUsuario({});
}

// The user's folder by default: one per user under the system temp dir, kept private.
TEST(ArquivosTest, DirTempDoUsuario) {
    const auto pasta = PegarDirTempUsuario();
    EXPECT_EQ(pasta.filename(), "vorn-u" + std::to_string(::geteuid()));
    EXPECT_EQ(pasta.parent_path(), fs::temp_directory_path());
    struct stat info {};
    ASSERT_EQ(::stat(pasta.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(PegarDirTempUsuario(), pasta);
}

TEST(ArquivosTest, PastaDadosConfiguravel) {
    const auto anterior = PegarPastaDados();
    DefinirPastaDados("/srv/vorn/dados");
    EXPECT_EQ(PegarPastaDados(), "/srv/vorn/dados");
    EXPECT_THROW(DefinirPastaDados(""), ENError);
    EXPECT_EQ(PegarPastaDados(), "/srv/vorn/dados");
    DefinirPastaDados(anterior);
}

TEST(ArquivosTest, NomeArquivoSeguro) {
    const struct {
        std::string nome;
        std::string esperado;
    } casos[] = {
        {"../x", "_x"},
        {"a/b", "a_b"},
        {"a\\b", "a_b"},
        {std::string("\0x", 2), "x"},
        {"con\n", "con"},
        {".bashrc", "bashrc"},
        {"nota..fiscal.xml", "nota.fiscal.xml"},
        {"..\\..\\win.ini", "_._win.ini"},
        {"relatório 2024.pdf", "relatório 2024.pdf"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomeArquivoSeguro(c.nome), c.esperado) << c.nome;
    for (const auto& nome : std::vector<std::string>{"", "..", ".", "...", "\n\t", std::string("\0", 1)})
        EXPECT_THROW(NomeArquivoSeguro(nome), ENError) << nome;
}

TEST(ArquivosTest, CaminhoDentroDaBase) {
    PastaTemporaria pasta;
    const auto base = fs::canonical(pasta.Caminho());
    fs::create_directories(base / "sub");
    const struct {
        fs::path relativo;
        fs::path esperado;
    } aceitos[] = {
        {"a.txt", base / "a.txt"},
        {"sub/../b.txt", base / "b.txt"},
        {"sub/novo/c.txt", base / "sub/novo/c.txt"},
        {base / "sub/d.txt", base / "sub/d.txt"},
        {".", base},
    };
    for (const auto& c : aceitos)
        EXPECT_EQ(CaminhoDentroDe(pasta.Caminho(), c.relativo), c.esperado) << c.relativo;

    // A link inside the base that points out of it does not open a way out.
    fs::create_directory_symlink(base.parent_path(), base / "atalho");
    for (const fs::path fora :
         {"../fora.txt", "sub/../../fora.txt", "nao/existe/../../../fora", "/etc/passwd", "atalho/fora.txt"})
        EXPECT_THROW(CaminhoDentroDe(pasta.Caminho(), fora), ENError) << fora;
    // A sibling whose name starts with the base's name is outside too.
    EXPECT_THROW(CaminhoDentroDe(base, "../" + base.filename().string() + "x/a"), ENError);
}

// The data folder for the scope of a test.
class PastaDadosDoTesteArquivos {
public:
    explicit PastaDadosDoTesteArquivos(const fs::path& pasta) { DefinirPastaDados(pasta); }
    ~PastaDadosDoTesteArquivos() { DefinirPastaDados(anterior_); }
    PastaDadosDoTesteArquivos(const PastaDadosDoTesteArquivos&) = delete;
    PastaDadosDoTesteArquivos& operator=(const PastaDadosDoTesteArquivos&) = delete;

private:
    fs::path anterior_ = PegarPastaDados();
};

TEST(ArquivosTest, CaminhoDigitadoNaPastaDados) {
    PastaTemporaria pasta;
    const auto dados = fs::canonical(pasta.Caminho()) / "data";
    fs::create_directories(dados / "sub");
    const PastaDadosDoTesteArquivos escopo(dados);
    const struct {
        std::string digitado;
        fs::path esperado;
    } aceitos[] = {
        {"x.csv", dados / "x.csv"},
        {"sub/x.csv", dados / "sub/x.csv"},
        // The data folder named as typed from the installation's folder is not doubled.
        {"data/x.csv", dados / "x.csv"},
        {"./data/sub/x.csv", dados / "sub/x.csv"},
        {" data ", dados},
        {"", dados},
        {(dados / "sub/y.csv").string(), dados / "sub/y.csv"},
    };
    for (const auto& c : aceitos)
        EXPECT_EQ(CaminhoNaPastaDados(c.digitado), c.esperado) << c.digitado;

    // Outside: refused naming the path as typed, never the server's folders.
    for (const std::string fora : {"../x.csv", "data/../../x.csv", "/etc/passwd", "sub/../../fora"}) {
        try {
            CaminhoNaPastaDados(fora);
            ADD_FAILURE() << fora;
        } catch (const ENError& e) {
            EXPECT_EQ(std::string(e.what()), "O caminho \"" + fora +
                                                 "\" está fora da pasta de dados da instalação: informe um "
                                                 "caminho dentro dela.");
        }
    }
    // A folder of that name inside the data folder is what the name means.
    fs::create_directories(dados / "data");
    EXPECT_EQ(CaminhoNaPastaDados("data/x.csv"), dados / "data/x.csv");
}

TEST(ArquivosTest, CaminhoComoOUsuarioONomeia) {
    PastaTemporaria pasta;
    const auto dados = fs::canonical(pasta.Caminho()) / "data";
    fs::create_directories(dados / "jobs/folha");
    const PastaDadosDoTesteArquivos escopo(dados);
    const struct {
        fs::path caminho;
        std::string nome;
    } casos[] = {
        {dados / "jobs/folha", "jobs/folha"},
        {dados / "jobs/folha/", "jobs/folha"},
        {dados, "."},
        {dados / "jobs/../x.txt", "x.txt"},
        {"/etc/hosts", "hosts"},
        {fs::canonical(pasta.Caminho()) / "outra/vazia", "vazia"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CaminhoParaUsuario(c.caminho), c.nome) << c.caminho;
}

// A failure with a file names it as CaminhoParaUsuario does, never by the server's folders.
TEST(ArquivosTest, FalhaComArquivoNomeiaOCaminhoNaPastaDados) {
    PastaTemporaria pasta;
    const auto dados = fs::canonical(pasta.Caminho()) / "data";
    fs::create_directories(dados / "cheia/dentro");
    fs::create_symlink(dados / "laco", dados / "laco");
    const PastaDadosDoTesteArquivos escopo(dados);
    const struct {
        std::string caso;
        std::function<void()> fazer;
        std::string mensagem;
    } casos[] = {
        {"pasta que não existe", [&] { GravarConteudoEmArquivo(dados / "sem-pasta/x.txt", "x"); },
         "Não foi possível gravar o arquivo sem-pasta/x.txt: No such file or directory"},
        {"uma pasta no lugar do arquivo", [&] { GravarConteudoEmArquivo(dados / "cheia", "x"); },
         "Não foi possível gravar o arquivo cheia: Is a directory"},
        {"caminho sem nome de arquivo", [&] { GravarConteudoEmArquivo(dados / "cheia/", "x"); },
         "Nome de arquivo inválido: cheia"},
        {"laço de atalhos", [&] { CaminhoDentroDe(dados, "laco/x.txt"); },
         "Caminho inválido: laco/x.txt: Too many levels of symbolic links"},
        {"laço de atalhos digitado", [&] { CaminhoNaPastaDados("laco/x.txt"); },
         "Caminho inválido: laco/x.txt: Too many levels of symbolic links"},
    };
    for (const auto& c : casos) {
        try {
            c.fazer();
            ADD_FAILURE() << c.caso << ": não falhou";
        } catch (const ENError& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem) << c.caso;
        }
    }
}

TEST(ArquivosTest, GravarConteudoSubstituiPorInteiro) {
    PastaTemporaria pasta;
    const auto arquivo = pasta.Caminho() / "dados.bin";
    const std::string primeiro("um\0dois", 7);
    GravarConteudoEmArquivo(arquivo, primeiro);
    EXPECT_EQ(PastaTemporaria::Ler(arquivo), primeiro);
    GravarConteudoEmArquivo(arquivo, "curto");
    EXPECT_EQ(PastaTemporaria::Ler(arquivo), "curto");
    // No temp file is left next to it.
    EXPECT_EQ(NomesRelativos(FindFileInDir(pasta.Caminho(), "*"), pasta.Caminho()),
              std::vector<std::string>{"dados.bin"});

    EXPECT_THROW(GravarConteudoEmArquivo(pasta.Caminho() / "sem-pasta" / "x.txt", "x"), ENError);
    EXPECT_FALSE(fs::exists(pasta.Caminho() / "sem-pasta"));
}

// Written in parts, the file is their sum; a failure while the parts are made leaves the old file alone.
TEST(ArquivosTest, GravarEmPartesSomaAsPartesOuDeixaOAntigo) {
    PastaTemporaria pasta;
    const auto arquivo = pasta.Caminho() / "dados.txt";
    GravarArquivoEmPartes(arquivo, [](const EscritorArquivo& gravar) {
        for (const char* parte : {"um;", "", "dois\r\n", "tr\xC3\xAAs"})
            gravar(parte);
    });
    EXPECT_EQ(PastaTemporaria::Ler(arquivo), "um;dois\r\ntr\xC3\xAAs");

    EXPECT_THROW(GravarArquivoEmPartes(arquivo,
                                       [](const EscritorArquivo& gravar) {
                                           gravar("novo");
                                           throw ENError("falhou no meio");
                                       }),
                 ENError);
    EXPECT_EQ(PastaTemporaria::Ler(arquivo), "um;dois\r\ntr\xC3\xAAs");
    EXPECT_EQ(NomesRelativos(FindFileInDir(pasta.Caminho(), "*"), pasta.Caminho()),
              std::vector<std::string>{"dados.txt"});
}

TEST(ArquivosTest, ValidarForcarDir) {
    PastaTemporaria pasta;
    EXPECT_TRUE(ValidarForcarDir(pasta.Caminho() / "a" / "b" / "c"));
    EXPECT_TRUE(fs::is_directory(pasta.Caminho() / "a" / "b" / "c"));
    EXPECT_TRUE(ValidarForcarDir(pasta.Caminho() / "a"));
    const auto arquivo = pasta.Criar("arquivo", "x");
    EXPECT_FALSE(ValidarForcarDir(arquivo));
    EXPECT_FALSE(ValidarForcarDir(arquivo / "dentro"));
}

TEST(ArquivosTest, ProcurarArquivosPorCuringa) {
    PastaTemporaria pasta;
    for (const char* nome :
         {"Nota1.XML", "nota2.xml", "nota10.xml", "outro.txt", "Ação.TXT", "sub/NOTA3.xml"})
        pasta.Criar(nome, "x");
    fs::create_directory(pasta.Caminho() / "pasta.xml");
    const struct {
        std::string padrao;
        bool recursivo;
        std::vector<std::string> esperado;
    } casos[] = {
        {"*.xml", false, {"Nota1.XML", "nota10.xml", "nota2.xml"}},
        {"*.xml", true, {"Nota1.XML", "nota10.xml", "nota2.xml", "sub/NOTA3.xml"}},
        {"nota?.xml", true, {"Nota1.XML", "nota2.xml", "sub/NOTA3.xml"}},
        {"AÇÃO.txt", false, {"Ação.TXT"}},
        {"*o*.t?t", false, {"Ação.TXT", "outro.txt"}},
        {"x*", true, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(NomesRelativos(FindFileInDir(pasta.Caminho(), c.padrao, c.recursivo), pasta.Caminho()),
                  c.esperado)
            << c.padrao;
    EXPECT_TRUE(FindFileInDir(pasta.Caminho() / "nao-existe", "*").empty());
}

TEST(ArquivosTest, ListarArquivosPorExtensao) {
    PastaTemporaria pasta;
    for (const char* nome : {"a.XML", "b.xml", "c.txt", "xml", "sub/d.xml"})
        pasta.Criar(nome, "x");
    const std::vector<std::string> xml{"a.XML", "b.xml"};
    EXPECT_EQ(NomesRelativos(ListarArquivos(pasta.Caminho(), "xml"), pasta.Caminho()), xml);
    EXPECT_EQ(NomesRelativos(ListarArquivos(pasta.Caminho(), ".XML"), pasta.Caminho()), xml);
    EXPECT_EQ(NomesRelativos(ListarArquivos(pasta.Caminho(), ""), pasta.Caminho()),
              (std::vector<std::string>{"a.XML", "b.xml", "c.txt", "xml"}));
}

} // namespace
} // namespace fw
