/*
 * Keeps a configuration file in memory as ordered sections of lines, and rewrites it without
 * losing comments or lines it does not understand. The constructor reads the file and Carregar
 * sorts its lines into sections; the Ler methods then look keys up in memory and fall back to the
 * caller's default. The Gravar and Apagar methods change memory only and set modificado_, so
 * nothing reaches the disk until Salvar. Salvar turns the sections back into text and replaces the
 * file through a temporary one. Values are escaped on the way out and unescaped on the way in, so
 * that each fits on one line.
 */
#include "framework/base/IniFile.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace fw {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool EhComentario(std::string_view linha) {
    return !linha.empty() && (linha[0] == ';' || linha[0] == '#');
}

// Reads "{#n#n...}" (codes 0..127) at pos; on success appends the characters and moves pos past it.
bool LerEscape(std::string_view s, std::size_t& pos, std::string* saida) {
    // pos moves only on success, so a caller can go on with the '{' as plain text after a false.
    // "{#13#10}" gives CR and LF and moves pos on by 8.
    std::size_t p = pos + 1;
    std::string chars;
    while (p + 1 < s.size() && s[p] == '#' && s[p + 1] >= '0' && s[p + 1] <= '9') {
        int codigo = 0;
        // A code has at most three digits: in "{#1234}" 123 is read, the '4' is then neither '#'
        // nor '}', and the text is no escape.
        auto [fim, ec] = std::from_chars(s.data() + p + 1, s.data() + std::min(s.size(), p + 4), codigo);
        if (ec != std::errc() || codigo > 127) return false;
        chars.push_back(static_cast<char>(codigo));
        p = static_cast<std::size_t>(fim - s.data());
    }
    if (chars.empty() || p >= s.size() || s[p] != '}') return false;
    if (saida) *saida += chars;
    pos = p + 1;
    return true;
}

std::string Escapar(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::size_t p = i;
        if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') {
            out += "{#13#10}";
            ++i;
        } else if (v[i] == '\r') {
            out += "{#13}";
        } else if (v[i] == '\n') {
            out += "{#10}";
        } else if (v[i] == '\'') {
            // LerEscape serves here only as a test: it works on the copy p, so i stays on the
            // brace. "{#65}" is written as "{#123}#65}" and reads back as "{#65}", while "{abc}"
            // needs no escape.
            out += "{#39}";
        } else if (v[i] == '{' && LerEscape(v, p, nullptr)) {
            out += "{#123}"; // a literal brace that would otherwise read back as an escape
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

// Goes over the text once and does not scan its own output again, so a brace that came from
// "{#123}" cannot start a new escape.
std::string Desescapar(std::string_view v) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size();) {
        if (v[i] == '{' && LerEscape(v, i, &out)) continue;
        out.push_back(v[i++]);
    }
    return out;
}

bool TemQuebra(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool TemEspacoNasPontas(std::string_view s) {
    return Trim(s).size() != s.size();
}

// A name must read back as itself: no line breaks, no surrounding blanks, and nothing the reader would
// take for a comment, a header or the key/value separator.
void ValidarNomes(std::string_view secao, std::string_view chave) {
    if (secao.empty() || TemQuebra(secao) || TemEspacoNasPontas(secao))
        throw ENError("Nome de seção inválido no arquivo de configuração: \"" + std::string(secao) + "\"");
    // The empty test comes first so that chave[0] exists. A leading '[' is refused because key
    // "[a" with value "b]" would be saved as "[a=b]" and read back as a section header.
    if (chave.empty() || TemQuebra(chave) || TemEspacoNasPontas(chave) ||
        chave.find('=') != std::string_view::npos || EhComentario(chave) || chave[0] == '[')
        throw ENError("Nome de chave inválido no arquivo de configuração: \"" + std::string(chave) + "\"");
}

// A missing file gives nullopt, which the constructor takes as an empty configuration; a file that
// exists but cannot be read throws instead, so its contents are not mistaken for empty.
std::optional<std::string> LerArquivoIni(const fs::path& arquivo) {
    std::error_code ec;
    auto tipo = fs::status(arquivo, ec).type();
    if (tipo == fs::file_type::not_found) return std::nullopt;
    std::ifstream in(arquivo, std::ios::binary);
    if (!in || tipo == fs::file_type::directory)
        throw ENError("Não foi possível ler o arquivo de configuração: " + arquivo.string());
    std::string texto{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw ENError("Erro ao ler o arquivo de configuração: " + arquivo.string());
    return texto;
}

// erro is an errno value, passed by value so that building the message cannot change it.
[[noreturn]] void FalhaAoGravar(const fs::path& arquivo, int erro) {
    throw ENError("Não foi possível gravar o arquivo de configuração " + arquivo.string() + ": " +
                  std::system_category().message(erro));
}

// Removes the temporary file unless it was renamed into place.
class ArquivoTemporario {
public:
    // The file is created in the destination's own folder because a rename replaces a file in one
    // step only within the same file system.
    explicit ArquivoTemporario(const fs::path& destino) {
        fs::path pasta = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
        std::random_device rd;
        for (int tentativa = 0; tentativa < 16 && fd_ < 0; ++tentativa) {
            std::ostringstream nome;
            nome << '.' << destino.filename().string() << '.' << std::hex << rd() << rd() << ".tmp";
            caminho_ = pasta / nome.str();
            // O_EXCL makes open fail if the name already exists, so another process's file is
            // never reused; EEXIST leads to a new random name, up to 16 times, and any other error
            // throws at once.
            fd_ = ::open(caminho_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) FalhaAoGravar(destino, errno);
        }
        if (fd_ < 0) FalhaAoGravar(destino, EEXIST);
    }
    ~ArquivoTemporario() {
        // Still open only when Escrever failed before its close or was not called.
        if (fd_ >= 0) ::close(fd_);
        if (!confirmado_) {
            std::error_code ec;
            // The error_code form does not throw, which matters in a destructor that may run
            // during another exception.
            fs::remove(caminho_, ec);
        }
    }
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;

    // Writes, flushes to disk and closes; returns 0 or the errno of the failure.
    int Escrever(std::string_view texto) {
        while (!texto.empty()) {
            ssize_t n = ::write(fd_, texto.data(), texto.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            // write may accept only part of the text; the loop goes on with the rest.
            texto.remove_prefix(static_cast<std::size_t>(n));
        }
        // The data must be on disk before the rename, or a crash could leave the final name on an
        // incomplete file.
        if (::fsync(fd_) != 0) return errno;
        int fd = fd_;
        // Cleared before close, even if that fails, so the destructor cannot close the same number
        // twice and hit a descriptor opened since.
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

    void Confirmar() { confirmado_ = true; }
    const fs::path& Caminho() const { return caminho_; }

private:
    fs::path caminho_;
    int fd_ = -1;
    bool confirmado_ = false;
};

// The order is write, rename, confirm. A failure before the rename takes effect leaves the
// destination with its old contents, and the destructor removes the temporary file.
void GravarAtomico(const fs::path& destino, std::string_view texto) {
    ArquivoTemporario tmp(destino);
    if (int erro = tmp.Escrever(texto); erro != 0) FalhaAoGravar(destino, erro);
    std::error_code ec;
    fs::rename(tmp.Caminho(), destino, ec);
    if (ec) FalhaAoGravar(destino, ec.value());
    tmp.Confirmar();
}

} // namespace

// The body uses arquivo_ because the parameter has already been moved from.
IniFile::IniFile(fs::path arquivo) : arquivo_(std::move(arquivo)) {
    if (auto texto = LerArquivoIni(arquivo_)) Carregar(*texto);
}

// Comments before the first section are the file's heading. Comments between keys stay where they are;
// comments after a section's last key are taken as the heading of the next section, so they move with it.
void IniFile::Carregar(std::string_view texto) {
    // The mark would otherwise stick to the first line and hide a '[' or ';' there. Serializar
    // does not write it back.
    if (texto.starts_with(kBom)) texto.remove_prefix(kBom.size());
    std::vector<std::string> pendentes; // comment lines not yet placed
    // Points into secoes_, which may reallocate when a section is added; it stays valid because
    // each header assigns it again from AbrirSecao.
    Secao* atual = nullptr;
    while (!texto.empty()) {
        auto fim = texto.find('\n');
        const std::string linha = Trim(texto.substr(0, fim));
        texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
        if (linha.empty()) continue;
        // Tested before the '=' search, so "[a=b]" is a section named "a=b" and not a key.
        if (linha.size() >= 2 && linha.front() == '[' && linha.back() == ']') {
            atual = &AbrirSecao(Trim(std::string_view(linha).substr(1, linha.size() - 2)), pendentes);
            continue;
        }
        auto igual = linha.find('=');
        std::string chave = igual == std::string::npos ? "" : Trim(std::string_view(linha).substr(0, igual));
        // Lines without a key, and key lines above the first section, are kept as text along with
        // the comments; no lookup finds them.
        if (atual == nullptr || EhComentario(linha) || chave.empty()) {
            pendentes.push_back(linha);
            continue;
        }
        // The waiting lines go in before the key, which keeps their order in the file.
        MoverLiterais(*atual, pendentes);
        AdicionarLida(*atual, std::move(chave), linha, igual);
    }
    if (atual)
        MoverLiterais(*atual, pendentes);
    else
        cabecalho_ = std::move(pendentes);
}

// A repeated section adds to the first one.
IniFile::Secao& IniFile::AbrirSecao(std::string nome, std::vector<std::string>& pendentes) {
    if (Secao* existente = AcharSecao(nome)) {
        MoverLiterais(*existente, pendentes);
        return *existente;
    }
    // exchange leaves pendentes empty for the next section. With "; a" above the first header and
    // "; b" above the second, "; a" goes to cabecalho_ and "; b" to the second section's acima.
    auto acima = std::exchange(pendentes, {});
    if (secoes_.empty()) cabecalho_ = std::exchange(acima, {});
    secoes_.push_back({std::move(nome), std::move(acima), {}});
    return secoes_.back();
}

// A literal line holds its whole text in chave and leaves valor empty; lookups skip it and
// Serializar writes it without escaping.
void IniFile::MoverLiterais(Secao& secao, std::vector<std::string>& pendentes) {
    for (auto& p : pendentes)
        secao.linhas.push_back({std::move(p), {}, true});
    pendentes.clear();
}

// A repeated key keeps its line verbatim: the first one is the value, and saving loses nothing.
void IniFile::AdicionarLida(Secao& secao, std::string chave, const std::string& linha, std::size_t igual) {
    bool repetida = std::any_of(secao.linhas.begin(), secao.linhas.end(),
                                [&](const Linha& l) { return !l.literal && MesmoTexto(l.chave, chave); });
    if (repetida)
        secao.linhas.push_back({linha, {}, true});
    else
        secao.linhas.push_back(
            {std::move(chave), Desescapar(Trim(std::string_view(linha).substr(igual + 1))), false});
}

std::string IniFile::Serializar() const {
    std::string out;
    for (const auto& c : cabecalho_)
        out += c + '\n';
    for (std::size_t i = 0; i < secoes_.size(); ++i) {
        const Secao& sec = secoes_[i];
        // Blank lines are dropped on reading; this puts one back between sections and after the
        // heading, but none at the top of the file.
        if (i > 0 || !cabecalho_.empty()) out += '\n';
        for (const auto& c : sec.acima)
            out += c + '\n';
        out += '[' + sec.nome + "]\n";
        for (const auto& l : sec.linhas)
            out += l.literal ? l.chave + '\n' : l.chave + '=' + Escapar(l.valor) + '\n';
    }
    return out;
}

const IniFile::Secao* IniFile::AcharSecao(std::string_view secao) const {
    for (const auto& s : secoes_)
        if (MesmoTexto(s.nome, secao)) return &s;
    return nullptr;
}

IniFile::Secao* IniFile::AcharSecao(std::string_view secao) {
    // Casting const away is valid because this overload runs only on a non-const object; the
    // search itself stays in one place.
    return const_cast<Secao*>(std::as_const(*this).AcharSecao(secao));
}

// Returns the first match. The pointer leads into the section's vector, so it must not be kept
// across a change to the lines or sections.
const IniFile::Linha* IniFile::AcharChave(std::string_view secao, std::string_view chave) const {
    const Secao* s = AcharSecao(secao);
    if (!s) return nullptr;
    for (const auto& l : s->linhas)
        if (!l.literal && MesmoTexto(l.chave, chave)) return &l;
    return nullptr;
}

std::string IniFile::LerString(std::string_view secao, std::string_view chave,
                               std::string_view padrao) const {
    const Linha* l = AcharChave(secao, chave);
    // A key present with an empty value returns the empty text, not padrao.
    return l ? l->valor : std::string(padrao);
}

int IniFile::LerInteger(std::string_view secao, std::string_view chave, int padrao) const {
    const Linha* l = AcharChave(secao, chave);
    if (!l) return padrao;
    const std::string v = Trim(l->valor);
    std::string_view digitos = v;
    // from_chars takes '-' but not '+', so a plus is removed first; "+-5" keeps it and fails
    // instead of reading as -5.
    if (digitos.starts_with('+') && !digitos.starts_with("+-")) digitos.remove_prefix(1);
    int n = 0;
    auto [fim, ec] = std::from_chars(digitos.data(), digitos.data() + digitos.size(), n);
    // The whole text must be a number that fits an int: "12abc", an empty value or an overflow
    // gives padrao.
    return (ec == std::errc() && fim == digitos.data() + digitos.size()) ? n : padrao;
}

bool IniFile::LerBool(std::string_view secao, std::string_view chave, bool padrao) const {
    const Linha* l = AcharChave(secao, chave);
    if (!l) return padrao;
    const std::string v = Trim(l->valor);
    if (v == "1" || MesmoTexto(v, "True")) return true;
    if (v == "0" || MesmoTexto(v, "False")) return false;
    // Text that is neither form counts as missing, so "2" gives padrao rather than true.
    return padrao;
}

Decimal IniFile::LerDecimal(std::string_view secao, std::string_view chave, const Decimal& padrao) const {
    const Linha* l = AcharChave(secao, chave);
    if (!l) return padrao;
    // A value that does not parse gives padrao, just as a missing key does.
    return Decimal::TryParseAny(l->valor).value_or(padrao);
}

Data IniFile::LerData(std::string_view secao, std::string_view chave, Data padrao) const {
    const Linha* l = AcharChave(secao, chave);
    if (!l) return padrao;
    return Data::TryParse(l->valor).value_or(padrao);
}

void IniFile::Gravar(std::string_view secao, std::string_view chave, std::string valor) {
    // Names are checked before anything changes, so a rejected call leaves the sections and
    // modificado_ as they were.
    ValidarNomes(secao, chave);
    Secao* s = AcharSecao(secao);
    if (!s) {
        secoes_.push_back({std::string(secao), {}, {}});
        // Taken after the push_back, which may have moved the sections.
        s = &secoes_.back();
    }
    modificado_ = true;
    for (auto& l : s->linhas) {
        if (!l.literal && MesmoTexto(l.chave, chave)) {
            // Replaced in place, so the key keeps its position among the comments; a new key goes
            // to the end of its section.
            l.valor = std::move(valor);
            return;
        }
    }
    s->linhas.push_back({std::string(chave), std::move(valor), false});
}

void IniFile::GravarString(std::string_view secao, std::string_view chave, std::string_view valor) {
    Gravar(secao, chave, std::string(valor));
}

void IniFile::GravarInteger(std::string_view secao, std::string_view chave, int valor) {
    Gravar(secao, chave, std::to_string(valor));
}

void IniFile::GravarBool(std::string_view secao, std::string_view chave, bool valor) {
    Gravar(secao, chave, valor ? "1" : "0");
}

void IniFile::GravarDecimal(std::string_view secao, std::string_view chave, const Decimal& valor) {
    Gravar(secao, chave, valor.ToString());
}

void IniFile::GravarData(std::string_view secao, std::string_view chave, Data valor) {
    Gravar(secao, chave, valor.ToISO());
}

bool IniFile::ExisteSecao(std::string_view secao) const {
    return AcharSecao(secao) != nullptr;
}

bool IniFile::ExisteChave(std::string_view secao, std::string_view chave) const {
    return AcharChave(secao, chave) != nullptr;
}

std::vector<std::string> IniFile::LerSecoes() const {
    std::vector<std::string> nomes;
    for (const auto& s : secoes_)
        nomes.push_back(s.nome);
    return nomes;
}

std::vector<std::string> IniFile::LerChaves(std::string_view secao) const {
    std::vector<std::string> nomes;
    if (const Secao* s = AcharSecao(secao))
        for (const auto& l : s->linhas)
            if (!l.literal) nomes.push_back(l.chave);
    return nomes;
}

void IniFile::ApagarChave(std::string_view secao, std::string_view chave) {
    Secao* s = AcharSecao(secao);
    if (!s) return;
    auto n =
        std::erase_if(s->linhas, [&](const Linha& l) { return !l.literal && MesmoTexto(l.chave, chave); });
    // The flag is set only if something was removed; deleting an unknown key changes nothing.
    if (n > 0) modificado_ = true;
}

void IniFile::ApagarSecao(std::string_view secao) {
    // The section goes with its lines and with the comments held above its header.
    auto n = std::erase_if(secoes_, [&](const Secao& s) { return MesmoTexto(s.nome, secao); });
    if (n > 0) modificado_ = true;
}

void IniFile::Salvar() {
    GravarAtomico(arquivo_, Serializar());
    // Reached only if the write succeeded; after an exception the changes still count as unsaved.
    modificado_ = false;
}

} // namespace fw
