#include "framework/base/Zip.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"

#include <array>
#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <zip.h>

namespace fw {

namespace fs = std::filesystem;

namespace {

struct DescartaZip {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipAberto = std::unique_ptr<zip_t, DescartaZip>;

struct FechaMembro {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string MensagemCodigo(int codigo) {
    zip_error_t erro;
    zip_error_init_with_code(&erro, codigo);
    std::string msg = zip_error_strerror(&erro);
    zip_error_fini(&erro);
    return msg;
}

ZipAberto Abrir(const fs::path& arquivo, int modo) {
    int codigo = 0;
    ZipAberto za(zip_open(arquivo.c_str(), modo, &codigo));
    if (!za)
        throw ENError(fmt::format("Não foi possível abrir o arquivo zip {}: {}", arquivo.string(),
                                  MensagemCodigo(codigo)));
    return za;
}

struct Membro {
    zip_uint64_t indice;
    std::string nome;
    bool EhPasta() const { return !nome.empty() && nome.back() == '/'; }
};

std::vector<Membro> Membros(zip_t* za, const fs::path& arquivo) {
    const auto total = zip_get_num_entries(za, 0);
    std::vector<Membro> membros;
    for (zip_int64_t i = 0; i < total; ++i) {
        const auto indice = static_cast<zip_uint64_t>(i);
        const char* nome = zip_get_name(za, indice, ZIP_FL_ENC_GUESS);
        if (!nome)
            throw ENError(fmt::format("Arquivo zip {} danificado: {}", arquivo.string(), zip_strerror(za)));
        membros.push_back({indice, nome});
    }
    return membros;
}

// The member's bytes; none once they pass `limiteBytes`, read no further.
std::optional<std::string> LerMembroAte(zip_t* za, const Membro& membro, std::uint64_t limiteBytes) {
    std::unique_ptr<zip_file_t, FechaMembro> f(zip_fopen_index(za, membro.indice, 0));
    if (!f)
        throw ENError(
            fmt::format("Não foi possível ler \"{}\" do arquivo zip: {}", membro.nome, zip_strerror(za)));
    std::string bytes;
    std::array<char, 64 * 1024> bloco;
    for (;;) {
        const auto n = zip_fread(f.get(), bloco.data(), bloco.size());
        if (n < 0)
            throw ENError(fmt::format("Não foi possível ler \"{}\" do arquivo zip: {}", membro.nome,
                                      zip_file_strerror(f.get())));
        if (n == 0) break;
        if (bytes.size() + static_cast<std::uint64_t>(n) > limiteBytes) return std::nullopt;
        bytes.append(bloco.data(), static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string LerMembro(zip_t* za, const Membro& membro) {
    return *LerMembroAte(za, membro, std::numeric_limits<std::uint64_t>::max());
}

// Absolute names, drive letters and ".." parts, with either separator, could write outside the folder.
bool NomeRelativoSeguro(std::string_view nome) {
    if (nome.empty() || nome.front() == '/' || nome.front() == '\\') return false;
    if (nome.size() >= 2 && nome[1] == ':') return false;
    std::size_t inicio = 0;
    while (inicio <= nome.size()) {
        auto fim = nome.find_first_of("/\\", inicio);
        if (fim == std::string_view::npos) fim = nome.size();
        if (nome.substr(inicio, fim - inicio) == "..") return false;
        inicio = fim + 1;
    }
    return true;
}

} // namespace

void CompressLista(const fs::path& destinoZip, const std::vector<fs::path>& arquivos) {
    if (arquivos.empty()) throw ENError("Nenhum arquivo informado para compactar");
    std::set<std::string> nomes;
    for (const auto& arquivo : arquivos) {
        std::error_code ec;
        if (!fs::is_regular_file(arquivo, ec))
            throw ENError(fmt::format("Arquivo para compactar não encontrado: {}", arquivo.string()));
        if (!nomes.insert(arquivo.filename().string()).second)
            throw ENError(fmt::format("Dois arquivos com o mesmo nome na lista para compactar: {}",
                                      arquivo.filename().string()));
    }
    // libzip writes to a temp file and renames it over the target only when zip_close succeeds.
    auto za = Abrir(destinoZip, ZIP_CREATE | ZIP_TRUNCATE);
    for (const auto& arquivo : arquivos) {
        zip_source_t* fonte = zip_source_file(za.get(), arquivo.c_str(), 0, -1);
        if (!fonte || zip_file_add(za.get(), arquivo.filename().c_str(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
            const std::string msg = zip_strerror(za.get());
            if (fonte) zip_source_free(fonte);
            throw ENError(fmt::format("Não foi possível compactar {}: {}", arquivo.string(), msg));
        }
    }
    if (zip_close(za.get()) != 0)
        throw ENError(fmt::format("Não foi possível gravar o arquivo zip {}: {}", destinoZip.string(),
                                  zip_strerror(za.get())));
    za.release();
}

namespace {

Membro MembroUnico(zip_t* za, const fs::path& zip) {
    std::vector<Membro> arquivos;
    for (auto& m : Membros(za, zip))
        if (!m.EhPasta()) arquivos.push_back(std::move(m));
    if (arquivos.empty())
        throw ENError(fmt::format("O arquivo zip {} não contém nenhum arquivo", zip.string()));
    if (arquivos.size() > 1)
        throw ENError(fmt::format("O arquivo zip {} contém {} arquivos; era esperado um só", zip.string(),
                                  arquivos.size()));
    return arquivos.front();
}

void CopiarMembro(zip_t* za, const Membro& membro, std::ofstream& saida, std::uint64_t limiteBytes) {
    std::unique_ptr<zip_file_t, FechaMembro> f(zip_fopen_index(za, membro.indice, 0));
    if (!f)
        throw ENError(
            fmt::format("Não foi possível ler \"{}\" do arquivo zip: {}", membro.nome, zip_strerror(za)));
    std::array<char, 64 * 1024> bloco;
    std::uint64_t total = 0;
    for (;;) {
        const auto n = zip_fread(f.get(), bloco.data(), bloco.size());
        if (n < 0)
            throw ENError(fmt::format("Não foi possível ler \"{}\" do arquivo zip: {}", membro.nome,
                                      zip_file_strerror(f.get())));
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
        if (total > limiteBytes)
            throw ENError(fmt::format("O arquivo \"{}\" do zip passa de {} bytes descompactado", membro.nome,
                                      limiteBytes));
        saida.write(bloco.data(), n);
        if (!saida) throw ENError(fmt::format("Não foi possível gravar \"{}\" descompactado", membro.nome));
    }
}

} // namespace

std::pair<std::string, std::string> LerMembroUnico(const fs::path& zip) {
    auto za = Abrir(zip, ZIP_RDONLY);
    const auto membro = MembroUnico(za.get(), zip);
    return {membro.nome, LerMembro(za.get(), membro)};
}

std::string ExtrairMembroUnico(const fs::path& zip, const fs::path& destino, std::uint64_t limiteBytes) {
    auto za = Abrir(zip, ZIP_RDONLY);
    const auto membro = MembroUnico(za.get(), zip);
    try {
        std::ofstream saida(destino, std::ios::binary | std::ios::trunc);
        if (!saida) throw ENError(fmt::format("Não foi possível criar {}", destino.string()));
        CopiarMembro(za.get(), membro, saida, limiteBytes);
    } catch (...) {
        std::error_code ec;
        fs::remove(destino, ec);
        throw;
    }
    return membro.nome;
}

std::vector<std::string> ListarMembros(const fs::path& zip) {
    auto za = Abrir(zip, ZIP_RDONLY);
    std::vector<std::string> nomes;
    for (auto& m : Membros(za.get(), zip))
        nomes.push_back(std::move(m.nome));
    return nomes;
}

void PercorrerMembros(
    const fs::path& zip, std::uint64_t limiteBytes,
    const std::function<void(const std::string& nome, std::optional<std::string> bytes)>& cada) {
    auto za = Abrir(zip, ZIP_RDONLY);
    for (const auto& m : Membros(za.get(), zip))
        if (!m.EhPasta()) cada(m.nome, LerMembroAte(za.get(), m, limiteBytes));
}

void ExtrairTudo(const fs::path& zip, const fs::path& pastaDestino) {
    auto za = Abrir(zip, ZIP_RDONLY);
    const auto membros = Membros(za.get(), zip);
    std::vector<fs::path> destinos;
    for (const auto& m : membros) {
        if (!NomeRelativoSeguro(m.nome))
            throw ENError(fmt::format("O arquivo zip {} tem um nome inseguro: \"{}\"", zip.string(), m.nome));
        destinos.push_back(CaminhoDentroDe(pastaDestino, m.nome));
    }
    if (!ValidarForcarDir(pastaDestino))
        throw ENError(fmt::format("Não foi possível criar a pasta {}", CaminhoParaUsuario(pastaDestino)));
    for (std::size_t i = 0; i < membros.size(); ++i) {
        const bool pasta = membros[i].EhPasta();
        const auto& destino = destinos[i];
        if (!ValidarForcarDir(pasta ? destino : destino.parent_path()))
            throw ENError(fmt::format("Não foi possível criar a pasta {}", CaminhoParaUsuario(destino)));
        if (!pasta) GravarConteudoEmArquivo(destino, LerMembro(za.get(), membros[i]));
    }
}

} // namespace fw
