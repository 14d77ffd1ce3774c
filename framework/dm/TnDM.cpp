/*
 * Gives a module its end-of-life sequence and its three lookup tables. Names are folded with
 * DobrarNome both when registered and when looked up, so the two sides meet on the same key, and a
 * failed lookup raises an error naming the module's class. Finalizar has to run while the whole
 * object still exists: it tells the observers, then calls DataModuleDestroy.
 */
#include "framework/dm/TnDM.h"

#include "framework/base/Erros.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/session/AcessoEmpresas.h"

#include <cstdlib>
#include <cxxabi.h>
#include <fmt/format.h>

namespace fw {
std::string NomeTipo(std::type_index tipo) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, so it is released with free and not delete.
    std::unique_ptr<char, decltype(&std::free)> nome(
        abi::__cxa_demangle(tipo.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && nome ? std::string(nome.get()) : std::string(tipo.name());
}

TnDM::TnDM(Sessao& sessao) : sessao_(sessao) {
    // These closures run the virtual setters, so setting a flag by name also reaches a subclass's
    // override, such as the one that switches its field rules.
    RegistrarPropriedade(
        "EhImportacao", [this] { return Variant(EhImportacao()); },
        [this](const Variant& v) { SetImportacao(v.AsBool()); });
    RegistrarPropriedade(
        "Automatico", [this] { return Variant(Automatico()); },
        [this](const Variant& v) { SetAutomatico(v.AsBool()); });
    RegistrarPropriedade(
        "ApplyUpdatesManual", [this] { return Variant(ApplyUpdatesManual()); },
        [this](const Variant& v) { SetApplyUpdatesManual(v.AsBool()); });
}

// The subclass part is already gone here, and a virtual call would stop at TnDM; that is why
// DataModuleDestroy is left to Finalizar.
TnDM::~TnDM() {
    if (rastreador_) rastreador_->Esquecer(*this);
}

void TnDM::Finalizar() {
    if (finalizado_) return;
    // Set before any callback, so that a nested call returns at once and nobody is told twice.
    finalizado_ = true;
    // A copy: an observer usually removes itself.
    const auto observadores = observadores_;
    // Runs in registration order. An observer removed by an earlier one is still called, and one
    // added meanwhile is not.
    for (const auto& [id, observador] : observadores)
        observador(*this);
    observadores_.clear();
    DataModuleDestroy();
}

std::uint64_t TnDM::AoFinalizar(ObservadorFinal observador) {
    // Ids count up from 1 and are not reused after a removal, so a stale id removes nothing.
    const auto id = proximoObservador_++;
    observadores_.emplace_back(id, std::move(observador));
    return id;
}

void TnDM::RemoverAoFinalizar(std::uint64_t id) {
    std::erase_if(observadores_, [id](const auto& o) { return o.first == id; });
}

void TnDM::DataModuleCreate() {}
void TnDM::DataModuleDestroy() {}
void TnDM::Refresh() {}

std::string TnDM::PegarVerificaSelecao() const {
    return {};
}

int TnDM::PegarTipoObjeto() const {
    return 0;
}

void TnDM::RegistrarComponente(std::string nome, std::shared_ptr<void> objeto, std::type_index tipo) {
    // The key is made before the name is moved away; the entry keeps the original spelling for
    // error texts.
    auto chave = DobrarNome(nome);
    componentes_.insert_or_assign(std::move(chave),
                                  ComponentePublicado{std::move(nome), std::move(objeto), tipo});
}

void* TnDM::AcharComponente(std::string_view nome, std::type_index tipo) const {
    auto it = componentes_.find(DobrarNome(nome));
    if (it == componentes_.end())
        throw ENError(fmt::format("Componente não encontrado: {} em {}", nome, nomeClasse_));
    // The match is exact: the pointer is untyped, so even asking for a base class of the published
    // type is refused.
    if (it->second.tipo != tipo)
        throw ENError(fmt::format("Componente {} em {} não é do tipo {}", it->second.nome, nomeClasse_,
                                  NomeTipo(tipo)));
    return it->second.objeto.get();
}

void TnDM::RegistrarPropriedade(std::string nome, LeitorPropriedade leitor, EscritorPropriedade escritor) {
    auto chave = DobrarNome(nome);
    propriedades_.insert_or_assign(std::move(chave),
                                   Propriedade{std::move(nome), std::move(leitor), std::move(escritor)});
}

const TnDM::Propriedade& TnDM::AcharPropriedade(std::string_view nome) const {
    auto it = propriedades_.find(DobrarNome(nome));
    if (it == propriedades_.end())
        throw ENError(fmt::format("Propriedade não encontrada: {} em {}", nome, nomeClasse_));
    return it->second;
}

void TnDM::SetRttiProperty(std::string_view nome, const Variant& valor) {
    const auto& propriedade = AcharPropriedade(nome);
    if (!propriedade.escritor)
        throw ENError(fmt::format("Propriedade somente leitura: {} em {}", propriedade.nome, nomeClasse_));
    propriedade.escritor(valor);
}

Variant TnDM::GetRttiProperty(std::string_view nome) const {
    return AcharPropriedade(nome).leitor();
}

void TnDM::RegistrarMetodo(std::string nome, Metodo metodo) {
    metodos_.insert_or_assign(DobrarNome(nome), std::move(metodo));
}

nlohmann::json TnDM::ChamarMetodo(std::string_view nome, const nlohmann::json& argumentos) {
    // The name is looked up first, so an unknown method raises its own error whatever companies
    // the arguments name.
    auto it = metodos_.find(DobrarNome(nome));
    if (it == metodos_.end())
        throw ENError(fmt::format("Método não encontrado: {} em {}", nome, nomeClasse_));
    // Whatever the method does with them, the companies its arguments name must be the user's.
    ExigirEmpresasNoJson(sessao_, argumentos);
    return it->second(argumentos);
}

bool TnDM::TemMetodo(std::string_view nome) const {
    return metodos_.contains(DobrarNome(nome));
}

} // namespace fw
