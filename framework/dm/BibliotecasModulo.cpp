#include "framework/dm/BibliotecasModulo.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/dm/Registro.h"

#include <algorithm>
#include <cstdint>
#include <dlfcn.h>
#include <fmt/format.h>
#include <link.h>
#include <optional>
#include <utility>

namespace fw {

namespace fs = std::filesystem;

namespace {

using FuncaoModulo = const char* (*)();

// Only regular files directly in the folder: a link could lead the program to run a file kept elsewhere.
std::vector<fs::path> ArquivosDeBiblioteca(const fs::path& pasta) {
    std::error_code erro;
    if (!fs::is_directory(pasta, erro))
        throw ENError(fmt::format("Pasta de módulos não encontrada: {}", pasta.string()));
    const auto absoluta = fs::absolute(pasta);
    std::vector<fs::path> arquivos;
    for (const auto& entrada : fs::directory_iterator(absoluta)) {
        const auto nome = entrada.path().filename().string();
        if (entrada.symlink_status().type() != fs::file_type::regular) continue;
        if (nome.size() <= kSufixoBiblioteca.size() || !nome.ends_with(kSufixoBiblioteca)) continue;
        arquivos.push_back(entrada.path());
    }
    return arquivos;
}

void OrdenarParaAbrir(std::vector<fs::path>& arquivos, const std::vector<std::string>& primeiras) {
    auto posicao = [&](const fs::path& arquivo) {
        const auto nome = NomeBiblioteca(arquivo);
        const auto it = std::find_if(primeiras.begin(), primeiras.end(),
                                     [&](const std::string& p) { return MesmoTexto(p, nome); });
        return static_cast<std::size_t>(it - primeiras.begin());
    };
    std::sort(arquivos.begin(), arquivos.end(), [&](const fs::path& a, const fs::path& b) {
        const auto pa = posicao(a), pb = posicao(b);
        if (pa != pb) return pa < pb;
        const auto na = DobrarNome(a.filename().string()), nb = DobrarNome(b.filename().string());
        return na != nb ? na < nb : a < b;
    });
}

// The library's own declaration: dlsym also searches the libraries it needs, whose declaration is not
// its own.
std::optional<std::string> DeclaracaoModulo(void* handle) {
    void* simbolo = ::dlsym(handle, kSimboloModulo);
    if (simbolo == nullptr) {
        ::dlerror();
        return std::nullopt;
    }
    link_map* mapa = nullptr;
    Dl_info info{};
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &mapa) != 0 || mapa == nullptr || ::dladdr(simbolo, &info) == 0 ||
        info.dli_fname == nullptr || mapa->l_name == nullptr ||
        std::string_view(info.dli_fname) != std::string_view(mapa->l_name))
        return std::nullopt;
    const char* texto = reinterpret_cast<FuncaoModulo>(simbolo)();
    return std::string(texto != nullptr ? texto : "");
}

// The registry gives its names sorted by their folded text, so their folded texts come sorted too.
std::vector<std::string> NomesDobrados(const std::vector<std::string>& nomes) {
    std::vector<std::string> dobrados;
    dobrados.reserve(nomes.size());
    for (const auto& nome : nomes)
        dobrados.push_back(DobrarNome(nome));
    return dobrados;
}

std::vector<std::string> ClassesNovas(const std::vector<std::string>& antes) {
    std::vector<std::string> novas;
    for (auto& nome : ClassesRegistradas())
        if (!std::binary_search(antes.begin(), antes.end(), DobrarNome(nome)))
            novas.push_back(std::move(nome));
    return novas;
}

// Where each opened library lies in memory, read once from the loader: asking it for the file of each
// class's address (dladdr) scans the library's whole symbol table, a third of a short run's time.
struct FaixaCarregada {
    std::uintptr_t inicio = 0;
    std::uintptr_t fim = 0;
    std::size_t biblioteca = 0;
};

struct BuscaFaixas {
    std::vector<std::pair<std::uintptr_t, std::size_t>> bases; // load address and library index
    std::vector<FaixaCarregada> faixas;
};

int GuardarFaixas(dl_phdr_info* info, std::size_t, void* dados) {
    auto& busca = *static_cast<BuscaFaixas*>(dados);
    for (const auto& [base, indice] : busca.bases) {
        if (base != info->dlpi_addr) continue;
        for (int k = 0; k < info->dlpi_phnum; ++k) {
            const auto& segmento = info->dlpi_phdr[k];
            if (segmento.p_type != PT_LOAD) continue;
            const auto inicio = base + segmento.p_vaddr;
            busca.faixas.push_back({inicio, inicio + segmento.p_memsz, indice});
        }
    }
    return 0;
}

std::vector<FaixaCarregada> FaixasDasBibliotecas(const std::vector<void*>& handles) {
    BuscaFaixas busca;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        link_map* mapa = nullptr;
        if (::dlinfo(handles[i], RTLD_DI_LINKMAP, &mapa) == 0 && mapa != nullptr)
            busca.bases.emplace_back(mapa->l_addr, i);
    }
    ::dl_iterate_phdr(GuardarFaixas, &busca);
    return busca.faixas;
}

std::optional<std::size_t> BibliotecaDoEndereco(const std::vector<FaixaCarregada>& faixas,
                                                const void* endereco) {
    const auto valor = reinterpret_cast<std::uintptr_t>(endereco);
    for (const auto& faixa : faixas)
        if (valor >= faixa.inicio && valor < faixa.fim) return faixa.biblioteca;
    return std::nullopt;
}

// A library opened as the dependency of another registers its classes while that one opens: each class goes
// to the library its registration object lives in, when that library is among the opened ones.
void AtribuirClassesPelaOrigem(std::vector<BibliotecaAberta>& abertas, const std::vector<void*>& handles) {
    const auto faixas = FaixasDasBibliotecas(handles);
    std::vector<std::pair<std::string, std::size_t>> classes;
    for (std::size_t i = 0; i < abertas.size(); ++i)
        for (auto& nome : abertas[i].classes)
            classes.emplace_back(std::move(nome), i);
    for (auto& biblioteca : abertas)
        biblioteca.classes.clear();
    // Sorted by the folded name: the registry's entries are unique by it.
    std::vector<std::vector<std::pair<std::string, std::string>>> porBiblioteca(abertas.size());
    for (auto& [nome, indice] : classes) {
        // Only the address is read, while no other library opens or closes: no copy of the entry.
        const auto* descritor = AcharClasse(nome);
        if (descritor && descritor->origem != nullptr)
            indice = BibliotecaDoEndereco(faixas, descritor->origem).value_or(indice);
        porBiblioteca[indice].emplace_back(DobrarNome(nome), std::move(nome));
    }
    for (std::size_t i = 0; i < abertas.size(); ++i) {
        auto& nomes = porBiblioteca[i];
        std::sort(nomes.begin(), nomes.end());
        for (auto& par : nomes)
            abertas[i].classes.push_back(std::move(par.second));
    }
}

} // namespace

bool ModuloDeclarado(std::string_view declaracao, std::string_view modulo) {
    if (modulo.empty()) return false;
    while (true) {
        const auto fim = declaracao.find_first_of(";,");
        const auto item = Trim(declaracao.substr(0, fim));
        if (!item.empty() && MesmoTexto(item, modulo)) return true;
        if (fim == std::string_view::npos) return false;
        declaracao.remove_prefix(fim + 1);
    }
}

std::string NomeBiblioteca(const fs::path& arquivo) {
    auto nome = arquivo.filename().string();
    if (nome.ends_with(kSufixoBiblioteca) && nome.size() > kSufixoBiblioteca.size())
        nome.resize(nome.size() - kSufixoBiblioteca.size());
    if (nome.starts_with("lib") && nome.size() > 3) nome.erase(0, 3);
    return nome;
}

void BibliotecasModulo::FecharHandle::operator()(void* handle) const noexcept {
    // Nothing to do about a library the linker would not close: its classes stay registered.
    ::dlclose(handle);
}

BibliotecasModulo::BibliotecasModulo() = default;

BibliotecasModulo::~BibliotecasModulo() {
    Fechar();
}

BibliotecasModulo::BibliotecasModulo(BibliotecasModulo&& outro) noexcept
    : handles_(std::exchange(outro.handles_, {})), abertas_(std::exchange(outro.abertas_, {})),
      indiceClasses_(std::exchange(outro.indiceClasses_, {})),
      ignoradas_(std::exchange(outro.ignoradas_, {})), falhas_(std::exchange(outro.falhas_, {})) {}

BibliotecasModulo& BibliotecasModulo::operator=(BibliotecasModulo&& outro) noexcept {
    if (this != &outro) {
        Fechar();
        handles_ = std::exchange(outro.handles_, {});
        abertas_ = std::exchange(outro.abertas_, {});
        indiceClasses_ = std::exchange(outro.indiceClasses_, {});
        ignoradas_ = std::exchange(outro.ignoradas_, {});
        falhas_ = std::exchange(outro.falhas_, {});
    }
    return *this;
}

// The names MesmoNomeClasse takes for the same class: the folded name, with a leading "t" added, and
// without its own.
const BibliotecaAberta* BibliotecasModulo::BibliotecaDaClasse(std::string_view classe) const {
    const auto dobrado = DobrarNome(classe);
    std::optional<std::size_t> primeira;
    const auto considerar = [&](std::string_view chave) {
        const auto it = indiceClasses_.find(chave);
        if (it != indiceClasses_.end() && (!primeira || it->second < *primeira)) primeira = it->second;
    };
    considerar(dobrado);
    considerar("t" + dobrado);
    if (dobrado.starts_with('t')) considerar(std::string_view(dobrado).substr(1));
    return primeira ? &abertas_[*primeira] : nullptr;
}

void BibliotecasModulo::IndexarClasses() {
    indiceClasses_.clear();
    for (std::size_t i = 0; i < abertas_.size(); ++i)
        for (const auto& nome : abertas_[i].classes)
            indiceClasses_.try_emplace(DobrarNome(nome), i);
}

void BibliotecasModulo::Fechar() noexcept {
    // Last opened first: a library may rely on one opened before it.
    while (!handles_.empty())
        handles_.pop_back();
    abertas_.clear();
    indiceClasses_.clear();
}

BibliotecasModulo CarregarBibliotecas(const fs::path& pasta, std::string_view modulo,
                                      const std::vector<std::string>& primeiras) {
    auto arquivos = ArquivosDeBiblioteca(pasta);
    OrdenarParaAbrir(arquivos, primeiras);

    BibliotecasModulo bibliotecas;
    for (const auto& arquivo : arquivos) {
        const auto antes = NomesDobrados(ClassesRegistradas());
        ::dlerror();
        BibliotecasModulo::Handle handle(::dlopen(arquivo.c_str(), RTLD_NOW | RTLD_LOCAL));
        if (!handle) {
            const char* erro = ::dlerror();
            bibliotecas.falhas_.push_back(
                {arquivo, erro != nullptr ? erro : "a biblioteca não pôde ser aberta: " + arquivo.string()});
            continue;
        }
        auto declaracao = DeclaracaoModulo(handle.get());
        if (!declaracao || !ModuloDeclarado(*declaracao, modulo)) {
            bibliotecas.ignoradas_.push_back({NomeBiblioteca(arquivo), arquivo, declaracao.value_or("")});
            continue; // closed here, which unregisters what its opening registered
        }
        bibliotecas.abertas_.push_back(
            {NomeBiblioteca(arquivo), arquivo, std::move(*declaracao), ClassesNovas(antes)});
        bibliotecas.handles_.push_back(std::move(handle));
    }
    std::vector<void*> handles;
    for (const auto& handle : bibliotecas.handles_)
        handles.push_back(handle.get());
    AtribuirClassesPelaOrigem(bibliotecas.abertas_, handles);
    bibliotecas.IndexarClasses();
    return bibliotecas;
}

} // namespace fw
