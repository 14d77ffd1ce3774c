#pragma once
// The class registry: every screen, engine and process registers a factory under its class name at the end
// of its unit, and the modules create each other by that name. Names compare by ASCII case fold and the
// leading "T" is optional ("VornDMLctoCtb" finds "TVornDMLctoCtb").

#include "framework/base/Erros.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class Sessao;
class TnDM;

// One entry of the main menu, as a class declares it; the menu layer turns the list into its actions.
struct AcaoMenu {
    std::string categoria;
    std::string caption;
    std::string nome;
    std::string verificaSelecao;
    std::string classeAreaTrabalho;
    // The wizard whose step the class is; empty for none.
    std::string classeWizard;
    int ordem = 0;
    std::uint32_t hashPai = 0;
    bool separador = false;
    bool criarMenu = true;
    bool criarHTTP = true;
    bool controlaDireito = true;
    std::string atalho;
    // The class that declared the action; filled by the menu layer.
    std::string classe;
};
using ListaAcoes = std::vector<AcaoMenu>;

// Adds the class's menu entries for the installation's module set.
using GeradorAcoes = std::function<void(ListaAcoes&, const std::set<int>& modulos)>;

struct DescritorClasse {
    std::string nome; // "TVornDMPlanoPadrao"
    std::function<std::unique_ptr<TnDM>(Sessao&)> criar;
    std::string classeBase; // informative
    GeradorAcoes gerarPrincAction;
    // An object of the library that registered the class (its registration object), which tells that
    // library apart from one it links and that registered while it opened; nullptr when unknown.
    const void* origem = nullptr;
};

class EClasseNaoRegistrada : public ENError {
public:
    explicit EClasseNaoRegistrada(std::string_view nome);
};

// The key names are compared by: ASCII letters lower-cased, everything else as it is.
std::string DobrarNome(std::string_view nome);

// True when both name the same class: equal by ASCII case fold, or equal once one of them drops its
// leading "T".
bool MesmoNomeClasse(std::string_view a, std::string_view b);

// Registering a name that is already there replaces the entry (a library loaded again).
void nRegisterClass(DescritorClasse descritor);
void nUnRegisterClass(std::string_view nome);
// nullptr when the name is not registered. The entry stays valid until its name is registered again or
// unregistered, which only happens while libraries are loaded or unloaded.
const DescritorClasse* AcharClasse(std::string_view nome);
// A copy of the entry, safe to use while other threads register classes.
std::optional<DescritorClasse> CopiarClasse(std::string_view nome);
// Registered names, sorted by their folded text.
std::vector<std::string> ClassesRegistradas();

namespace interno {
// Registration that can be undone only by whoever made it, so that unloading an old copy of a library
// does not remove the class a newer copy registered.
std::uint64_t RegistrarComMarca(DescritorClasse descritor);
void DesregistrarSeMarca(std::string_view nome, std::uint64_t marca);
} // namespace interno

// One-line registration at the end of a unit:
//     static const fw::RegistrarClasse<TVornDMX> reg{"TVornDMX"};
// The class is unregistered when the unit's library is unloaded.
template <class T> class RegistrarClasse {
public:
    explicit RegistrarClasse(std::string nome, std::string classeBase = {},
                             GeradorAcoes gerarPrincAction = {})
        : nome_(nome) {
        marca_ = interno::RegistrarComMarca(DescritorClasse{
            std::move(nome),
            [](Sessao& sessao) -> std::unique_ptr<TnDM> { return std::make_unique<T>(sessao); },
            std::move(classeBase), std::move(gerarPrincAction), this});
    }
    ~RegistrarClasse() { interno::DesregistrarSeMarca(nome_, marca_); }
    RegistrarClasse(const RegistrarClasse&) = delete;
    RegistrarClasse& operator=(const RegistrarClasse&) = delete;

private:
    std::string nome_;
    std::uint64_t marca_ = 0;
};

} // namespace fw
