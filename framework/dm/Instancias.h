#pragma once
// The data modules a session created by class name. The map owns what CriarDM creates, kept under
// (class, tag), and frees it by the same name and tag or when the session ends; CriarDMNovo hands a new
// module to the caller. Either way the module's DataModuleCreate runs right after construction and its
// DataModuleDestroy right before destruction.

#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"

#include <fmt/format.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Deleter of a module the caller owns: runs DataModuleDestroy (once) before freeing it. An error there is
// logged, since a deleter cannot throw; DestruirDMDefinitivo lets it through instead.
struct LiberarDM {
    void operator()(TnDM* dm) const noexcept;
};
using PtrDM = std::unique_ptr<TnDM, LiberarDM>;

class Instancias {
public:
    explicit Instancias(Sessao& sessao);
    // Frees the modules still open, the last created first.
    ~Instancias();
    Instancias(const Instancias&) = delete;
    Instancias& operator=(const Instancias&) = delete;

    // The module kept under (class, tag), created on first use. The context is the module asking; it never
    // owns the result. Raises EClasseNaoRegistrada for an unknown class.
    TnDM& CriarDM(std::string_view nome, TnDM* contexto = nullptr, std::string_view tag = {});
    // CriarDM that, when it creates the module, switches its visual configuration off first.
    TnDM& PrepararDM(std::string_view nome, std::string_view tag = {});
    // Always a new module, owned by the caller.
    PtrDM CriarDMNovo(std::string_view nome, TnDM* contexto = nullptr);
    // Frees the module kept under (class, tag); nothing when there is none.
    void DestruirDM(std::string_view nome, std::string_view tag = {});
    // Frees a module the caller owns and clears the pointer; errors of its DataModuleDestroy go through.
    static void DestruirDMDefinitivo(PtrDM& dm);
    // Refresh on every open module of the class (the ones kept here and the ones callers own).
    void AtualizarDM(std::string_view nome, std::string_view filtroEmpresa = {});
    // Refresh on every open module whose selection (PegarVerificaSelecao) reads one of the parameters named
    // in the ";" list, so that it shows the new values. Every such module is tried; the first error is
    // raised afterwards.
    void ReconfigurarDM(std::string_view parametros);
    // The first open module of the class, or nullptr.
    TnDM* FindGlobalDataModule(std::string_view nome) const;

    template <class T>
    T& CriarDMComo(std::string_view nome, TnDM* contexto = nullptr, std::string_view tag = {}) {
        return Converter<T>(CriarDM(nome, contexto, tag));
    }

private:
    friend class TnDM;

    struct Entrada {
        std::string tag;
        PtrDM dm;
    };

    template <class T> static T& Converter(TnDM& dm) {
        if (auto* tipado = dynamic_cast<T*>(&dm)) return *tipado;
        throw ENError(fmt::format("{} não é do tipo {}", dm.NomeClasse(), NomeTipo(typeid(T))));
    }

    PtrDM Construir(std::string_view nome, bool configurarVisual);
    TnDM& ObterOuCriar(std::string_view nome, std::string_view tag, bool configurarVisual);
    std::vector<Entrada>::iterator AcharEntrada(std::string_view nome, std::string_view tag);
    std::vector<TnDM*> Abertos(std::string_view nome) const;
    bool AindaAberto(const TnDM* dm) const;
    void Esquecer(TnDM& dm);

    Sessao& sessao_;
    std::vector<Entrada> mantidos_; // creation order
    std::vector<TnDM*> doChamador_; // modules callers own, tracked so that AtualizarDM reaches them
};

// The same on the current session.
TnDM& CriarDM(std::string_view nome, TnDM* contexto = nullptr, std::string_view tag = {});
TnDM& PrepararDM(std::string_view nome, std::string_view tag = {});
PtrDM CriarDMNovo(std::string_view nome, TnDM* contexto = nullptr);
void DestruirDM(std::string_view nome, std::string_view tag = {});
void DestruirDMDefinitivo(PtrDM& dm);
void AtualizarDM(std::string_view nome, std::string_view filtroEmpresa = {});
void ReconfigurarDM(std::string_view parametros);
TnDM* FindGlobalDataModule(std::string_view nome);

Instancias& InstanciasAtuais();

template <class T>
T& CriarDMComo(std::string_view nome, TnDM* contexto = nullptr, std::string_view tag = {}) {
    return InstanciasAtuais().CriarDMComo<T>(nome, contexto, tag);
}

// The journal-entry class to create: "TVornDMLctoCtb", or "TVornDMLctoCtbAntigo" when the installation is
// set to the older module.
std::string PegarNomeClasseLctoCtb(bool comT = true);

} // namespace fw
