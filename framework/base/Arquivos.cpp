#include "framework/base/Arquivos.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fw {

namespace fs = std::filesystem;

namespace {

std::string MensagemErrno(int erro) {
    return std::error_code(erro, std::generic_category()).message();
}

struct PastaDados {
    std::mutex mutex;
    fs::path caminho{"./data"};
};

PastaDados& EstadoPastaDados() {
    static PastaDados estado;
    return estado;
}

// Drops the empty last element that a trailing separator leaves.
fs::path SemBarraFinal(fs::path p) {
    if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
    return p;
}

fs::path Canonico(const fs::path& p) {
    std::error_code ec;
    auto c = fs::weakly_canonical(p, ec);
    if (ec) throw ENError(fmt::format("Caminho inválido: {}: {}", CaminhoParaUsuario(p), ec.message()));
    return SemBarraFinal(std::move(c));
}

fs::path NomeTemporarioAoLado(const fs::path& arquivo) {
    std::random_device rd;
    auto nome = fmt::format(".{}.tmp-{}-{:08x}", arquivo.filename().string(), ::getpid(), rd());
    return arquivo.parent_path() / nome;
}

bool EscreverTudo(int fd, std::string_view conteudo) {
    while (!conteudo.empty()) {
        auto n = ::write(fd, conteudo.data(), conteudo.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        conteudo.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// '*' matches any run and '?' one code point; a star retries from one character further on failure,
// which keeps the match linear in practice and never exponential.
bool CasaCuringa(std::u32string_view nome, std::u32string_view padrao) {
    std::size_t n = 0, p = 0, estrela = std::u32string_view::npos, marca = 0;
    while (n < nome.size()) {
        if (p < padrao.size() && (padrao[p] == U'?' || padrao[p] == nome[n])) {
            ++n;
            ++p;
        } else if (p < padrao.size() && padrao[p] == U'*') {
            estrela = p++;
            marca = n;
        } else if (estrela != std::u32string_view::npos) {
            p = estrela + 1;
            n = ++marca;
        } else {
            return false;
        }
    }
    while (p < padrao.size() && padrao[p] == U'*')
        ++p;
    return p == padrao.size();
}

std::u32string ParaComparar(std::string_view s) {
    return ParaCodepoints(MinusculaBR(s));
}

template <class Iterador, class Filtro>
void Coletar(Iterador it, Filtro&& aceitar, std::vector<fs::path>& saida) {
    std::error_code ec;
    for (auto fim = Iterador(); it != fim; it.increment(ec)) {
        if (ec) break;
        std::error_code ecTipo;
        if (it->is_regular_file(ecTipo) && aceitar(it->path())) saida.push_back(it->path());
    }
}

template <class Filtro>
std::vector<fs::path> ListarFiltrando(const fs::path& pasta, bool recursivo, Filtro&& aceitar) {
    std::vector<fs::path> saida;
    std::error_code ec;
    const auto opcoes = fs::directory_options::skip_permission_denied;
    if (recursivo) {
        fs::recursive_directory_iterator it(pasta, opcoes, ec);
        if (!ec) Coletar(std::move(it), aceitar, saida);
    } else {
        fs::directory_iterator it(pasta, opcoes, ec);
        if (!ec) Coletar(std::move(it), aceitar, saida);
    }
    std::sort(saida.begin(), saida.end());
    return saida;
}

} // namespace

namespace {

// Creates a folder with mode 0700, or takes it when it is already there as this user's own folder. The name
// is predictable: a folder (or link) left there by someone else must not be used.
void CriarPastaPrivada(const fs::path& p) {
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) {
        const auto motivo = MensagemErrno(errno);
        throw ENError(
            fmt::format("Não foi possível criar a pasta temporária {}: {}", CaminhoParaUsuario(p), motivo));
    }
    struct stat info {};
    if (::lstat(p.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw ENError(
            fmt::format("A pasta temporária {} já existe e não é deste usuário", CaminhoParaUsuario(p)));
}

// The owner of the process's temp folder: it goes, with what is in it, when the process ends. Only the
// process that made it removes it, so a forked child that exits never takes its parent's folder; the child
// makes its own.
class PastaTempProcesso {
public:
    PastaTempProcesso() = default;
    PastaTempProcesso(const PastaTempProcesso&) = delete;
    PastaTempProcesso& operator=(const PastaTempProcesso&) = delete;
    ~PastaTempProcesso() {
        if (dono_ != ::getpid() || caminho_.empty()) return;
        std::error_code ec;
        fs::remove_all(caminho_, ec);
    }

    fs::path Caminho() {
        std::lock_guard trava(mutex_);
        if (dono_ != ::getpid()) {
            auto p = fs::temp_directory_path() / fmt::format("vorn-{}", ::getpid());
            CriarPastaPrivada(p);
            caminho_ = std::move(p);
            dono_ = ::getpid();
        }
        return caminho_;
    }

private:
    std::mutex mutex_;
    pid_t dono_ = 0;
    fs::path caminho_;
};

} // namespace

fs::path PegarDirTemp() {
    static PastaTempProcesso pasta;
    return pasta.Caminho();
}

namespace {

struct DirTempUsuario {
    std::mutex mutex;
    fs::path definida;
};

DirTempUsuario& EstadoDirTempUsuario() {
    static DirTempUsuario estado;
    return estado;
}

} // namespace

fs::path PegarDirTempUsuario() {
    auto& estado = EstadoDirTempUsuario();
    std::lock_guard trava(estado.mutex);
    if (!estado.definida.empty()) {
        fs::create_directories(estado.definida);
        return estado.definida;
    }
    auto p = fs::temp_directory_path() / fmt::format("vorn-u{}", ::geteuid());
    CriarPastaPrivada(p);
    return p;
}

void DefinirDirTempUsuario(const fs::path& pasta) {
    auto& estado = EstadoDirTempUsuario();
    std::lock_guard trava(estado.mutex);
    estado.definida = pasta;
}

void DefinirPastaDados(const fs::path& pasta) {
    if (pasta.empty()) throw ENError("Pasta de dados não informada");
    auto& estado = EstadoPastaDados();
    std::lock_guard trava(estado.mutex);
    estado.caminho = pasta;
}

fs::path PegarPastaDados() {
    auto& estado = EstadoPastaDados();
    std::lock_guard trava(estado.mutex);
    return estado.caminho;
}

std::string NomeArquivoSeguro(std::string_view nome) {
    std::string saida;
    for (char c : nome) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        if (c == '/' || c == '\\') c = '_';
        if (c == '.' && (saida.empty() || saida.back() == '.')) continue;
        saida.push_back(c);
    }
    if (saida.empty()) throw ENError(fmt::format("Nome de arquivo inválido: \"{}\"", CortarUTF8(nome, 60)));
    return saida;
}

fs::path CaminhoDentroDe(const fs::path& base, const fs::path& relativo) {
    const auto raiz = Canonico(fs::absolute(base));
    const auto caminho = Canonico(raiz / relativo);
    auto [r, c] = std::mismatch(raiz.begin(), raiz.end(), caminho.begin(), caminho.end());
    if (r != raiz.end()) throw ENError(fmt::format("Caminho fora da pasta permitida: {}", relativo.string()));
    return caminho;
}

fs::path CaminhoNaPastaDados(std::string_view digitado) {
    const auto texto = Trim(digitado);
    const auto raiz = Canonico(fs::absolute(PegarPastaDados()));
    auto relativo = fs::path(texto).lexically_normal();
    // "data/x" typed from the installation's folder: the data folder's own name, when no entry inside bears
    // it.
    if (relativo.is_relative() && !relativo.empty() && *relativo.begin() == raiz.filename()) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(raiz / raiz.filename(), ec)))
            relativo = relativo.lexically_relative(raiz.filename());
    }
    // A path the system cannot resolve is told as such, not as one outside the folder.
    (void)Canonico(raiz / relativo);
    try {
        return CaminhoDentroDe(raiz, relativo);
    } catch (const ENError&) {
        throw ENError(fmt::format(
            "O caminho \"{}\" está fora da pasta de dados da instalação: informe um caminho dentro dela.",
            CortarUTF8(texto, 200)));
    }
}

std::string CaminhoParaUsuario(const fs::path& caminho) {
    std::error_code ecRaiz;
    std::error_code ecCaminho;
    const auto raiz = SemBarraFinal(fs::weakly_canonical(fs::absolute(PegarPastaDados()), ecRaiz));
    auto absoluto = SemBarraFinal(fs::weakly_canonical(fs::absolute(caminho), ecCaminho));
    // A path the system cannot resolve (a loop of links, a name too long) is still named by where it lies.
    if (ecCaminho) absoluto = SemBarraFinal(fs::absolute(caminho).lexically_normal());
    if (!ecRaiz) {
        auto [r, c] = std::mismatch(raiz.begin(), raiz.end(), absoluto.begin(), absoluto.end());
        if (r == raiz.end()) {
            const auto relativo = absoluto.lexically_relative(raiz);
            return relativo.empty() ? std::string(".") : relativo.string();
        }
    }
    return SemBarraFinal(caminho).filename().string();
}

void GravarConteudoEmArquivo(const fs::path& arquivo, std::string_view conteudo) {
    GravarArquivoEmPartes(arquivo, [&](const EscritorArquivo& gravar) { gravar(conteudo); });
}

void GravarArquivoEmPartes(const fs::path& arquivo,
                           const std::function<void(const EscritorArquivo&)>& produzir) {
    if (!arquivo.has_filename())
        throw ENError(fmt::format("Nome de arquivo inválido: {}", CaminhoParaUsuario(arquivo)));
    const auto temp = NomeTemporarioAoLado(arquivo);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Taken before the path is named: resolving it may set errno again.
        const auto motivo = MensagemErrno(errno);
        throw ENError(
            fmt::format("Não foi possível gravar o arquivo {}: {}", CaminhoParaUsuario(arquivo), motivo));
    }
    bool ok = true;
    int erro = 0;
    try {
        produzir([&](std::string_view parte) {
            if (ok && !EscreverTudo(fd, parte)) {
                ok = false;
                erro = errno;
            }
        });
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        erro = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        erro = errno;
    }
    if (ok && ::rename(temp.c_str(), arquivo.c_str()) != 0) {
        ok = false;
        erro = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        throw ENError(fmt::format("Não foi possível gravar o arquivo {}: {}", CaminhoParaUsuario(arquivo),
                                  MensagemErrno(erro)));
    }
}

bool ValidarForcarDir(const fs::path& pasta) {
    std::error_code ec;
    fs::create_directories(pasta, ec);
    return fs::is_directory(pasta, ec);
}

std::vector<fs::path> FindFileInDir(const fs::path& pasta, std::string_view padrao, bool recursivo) {
    const auto padraoCmp = ParaComparar(padrao);
    return ListarFiltrando(pasta, recursivo, [&](const fs::path& p) {
        return CasaCuringa(ParaComparar(p.filename().string()), padraoCmp);
    });
}

std::vector<fs::path> ListarArquivos(const fs::path& pasta, std::string_view extensao) {
    if (!extensao.empty() && extensao.front() == '.') extensao.remove_prefix(1);
    const auto procurada = MinusculaBR(extensao);
    return ListarFiltrando(pasta, false, [&](const fs::path& p) {
        if (procurada.empty()) return true;
        const auto ext = p.extension().string();
        return !ext.empty() && MinusculaBR(std::string_view(ext).substr(1)) == procurada;
    });
}

} // namespace fw
