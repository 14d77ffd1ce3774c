/*
 * Holds the table of class descriptors behind the free functions, which all forward to one
 * RegistroClasses object. Its methods take the mutex and then resolve the name through Achar,
 * which does no locking itself and so must be called with the mutex held. Each registration gets a
 * new mark, and a removal that carries a mark takes effect only while the entry still has it.
 */
#include "framework/dm/Registro.h"

#include <fmt/format.h>
#include <map>
#include <mutex>

namespace fw {
namespace {

struct Entrada {
    DescritorClasse descritor;
    std::uint64_t marca = 0;
};

class RegistroClasses {
public:
    static RegistroClasses& Instancia() {
        // Built on first use, so registration objects in any unit can call it during static
        // initialisation, whatever order the units start in.
        static RegistroClasses registro;
        return registro;
    }

    std::uint64_t Registrar(DescritorClasse descritor) {
        std::lock_guard lock(mutex_);
        // Insertion alone would replace only the identical key. Erasing what Achar finds also
        // drops the other spelling: registering "VornDMX" removes an entry kept as "tvorndmx".
        if (auto it = Achar(descritor.nome); it != entradas_.end()) entradas_.erase(it);
        auto chave = DobrarNome(descritor.nome);
        // Marks start at 1, so a mark still at its default of 0 matches no entry.
        const auto marca = ++ultimaMarca_;
        entradas_.insert_or_assign(std::move(chave), Entrada{std::move(descritor), marca});
        return marca;
    }

    void Remover(std::string_view nome, std::optional<std::uint64_t> marca) {
        std::lock_guard lock(mutex_);
        auto it = Achar(nome);
        // Without a mark the entry goes whoever registered it. With one, a late removal does
        // nothing: if a class got mark 3 and was registered again as 7, removing with 3 leaves 7
        // in place.
        if (it != entradas_.end() && (!marca || it->second.marca == *marca)) entradas_.erase(it);
    }

    const DescritorClasse* Procurar(std::string_view nome) const {
        std::lock_guard lock(mutex_);
        auto it = Achar(nome);
        // The pointer outlives the lock. Map nodes do not move when other entries come or go, so
        // it dangles only once this entry itself is erased.
        return it == entradas_.end() ? nullptr : &it->second.descritor;
    }

    std::optional<DescritorClasse> Copiar(std::string_view nome) const {
        std::lock_guard lock(mutex_);
        auto it = Achar(nome);
        if (it == entradas_.end()) return std::nullopt;
        // The copy is made while the lock is still held, so no concurrent erase can touch the
        // entry meanwhile.
        return it->second.descritor;
    }

    std::vector<std::string> Nomes() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> nomes;
        nomes.reserve(entradas_.size());
        for (const auto& [chave, entrada] : entradas_)
            nomes.push_back(entrada.descritor.nome);
        return nomes;
    }

private:
    using Mapa = std::map<std::string, Entrada, std::less<>>;

    // The exact name wins over the forms with or without the leading "T".
    Mapa::const_iterator Achar(std::string_view nome) const {
        const auto chave = DobrarNome(nome);
        if (auto it = entradas_.find(chave); it != entradas_.end()) return it;
        // "VornDMX" folds to "vorndmx", misses above and is found here as "tvorndmx"; the next
        // line covers the opposite case, dropping one "t" from the name asked for.
        if (auto it = entradas_.find("t" + chave); it != entradas_.end()) return it;
        if (chave.starts_with('t')) return entradas_.find(std::string_view(chave).substr(1));
        return entradas_.end();
    }

    mutable std::mutex mutex_;
    Mapa entradas_;
    std::uint64_t ultimaMarca_ = 0;
};

} // namespace

// Every start folds each class name several times; a plain pointer loop keeps the test profile's -O0 from
// making a call of every character's access.
std::string DobrarNome(std::string_view nome) {
    std::string r(nome);
    for (char *c = r.data(), *fim = c + r.size(); c != fim; ++c)
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    return r;
}

EClasseNaoRegistrada::EClasseNaoRegistrada(std::string_view nome)
    : ENError(fmt::format("Classe não registrada: {}", nome)) {}

bool MesmoNomeClasse(std::string_view a, std::string_view b) {
    const auto da = DobrarNome(a);
    const auto db = DobrarNome(b);
    if (da == db) return true;
    // Lengths one apart leave a leading "t" as the only possible difference: "TVornDMX" and
    // "vorndmx" match, while "XVornDMX" and "vorndmx" do not.
    if (da.size() == db.size() + 1) return da.starts_with('t') && std::string_view(da).substr(1) == db;
    if (db.size() == da.size() + 1) return db.starts_with('t') && std::string_view(db).substr(1) == da;
    return false;
}

void nRegisterClass(DescritorClasse descritor) {
    RegistroClasses::Instancia().Registrar(std::move(descritor));
}

void nUnRegisterClass(std::string_view nome) {
    RegistroClasses::Instancia().Remover(nome, std::nullopt);
}

const DescritorClasse* AcharClasse(std::string_view nome) {
    return RegistroClasses::Instancia().Procurar(nome);
}

std::optional<DescritorClasse> CopiarClasse(std::string_view nome) {
    return RegistroClasses::Instancia().Copiar(nome);
}

std::vector<std::string> ClassesRegistradas() {
    return RegistroClasses::Instancia().Nomes();
}

namespace interno {

std::uint64_t RegistrarComMarca(DescritorClasse descritor) {
    return RegistroClasses::Instancia().Registrar(std::move(descritor));
}

void DesregistrarSeMarca(std::string_view nome, std::uint64_t marca) {
    RegistroClasses::Instancia().Remover(nome, marca);
}

} // namespace interno
} // namespace fw
