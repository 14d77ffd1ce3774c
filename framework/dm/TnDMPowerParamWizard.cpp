/*
 * Runs a sequence of steps, each a module of its own, with one active at a time. Iniciar collects
 * the step list, creates the modules and shows the first; Avancar and Voltar then hide one step
 * and show its neighbour. Steps that implement IWizardItem receive the wizard as their control and
 * are told when they are shown, hidden or left forwards. Parameters and datasets common to the
 * steps live in partilhado_.
 */
#include "framework/dm/TnDMPowerParamWizard.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace fw {

TnDMPowerParamWizard::TnDMPowerParamWizard(Sessao& sessao, const DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(sessao, declaracao) {}

TnDMPowerParamWizard::~TnDMPowerParamWizard() {
    Encerrar();
}

void TnDMPowerParamWizard::DataModuleCreate() {
    // The inherited part comes first, so the wizard's own panel is configured before any step is
    // created.
    TnDMPowerParam::DataModuleCreate();
    Iniciar();
}

void TnDMPowerParamWizard::DataModuleDestroy() {
    Encerrar();
    TnDMPowerParam::DataModuleDestroy();
}

void TnDMPowerParamWizard::Encerrar() noexcept {
    // Every step loses its control before the first module is destroyed, so none still points at
    // the wizard during the teardown. A second call finds no modules and does nothing, which lets
    // both DataModuleDestroy and the destructor call this.
    for (auto& passo : passos_)
        if (auto* item = ItemDe(passo)) item->SetControl(nullptr);
    while (!modulos_.empty()) {
        modulos_.pop_back(); // the deleter runs the step's DataModuleDestroy
        // After the pop the size is the index of the step just removed: with three modules it is
        // 2, the last step. Modules therefore go in reverse order of creation.
        passos_[modulos_.size()].modulo = nullptr;
    }
}

std::string TnDMPowerParamWizard::GetTituloWizard() const {
    return Declaracao().caption;
}

// Adds no steps here. Iniciar calls it just before creating the modules, and a step added after
// that pass gets none.
void TnDMPowerParamWizard::CriarListaDM() {}

void TnDMPowerParamWizard::AddDM(std::string classe, std::string caption, bool somenteLeitura,
                                 bool abrirAoMostrar) {
    passos_.push_back({.classe = std::move(classe),
                       .caption = std::move(caption),
                       .somenteLeitura = somenteLeitura,
                       .abrirAoMostrar = abrirAoMostrar});
}

void TnDMPowerParamWizard::AddDP(std::string classe, std::string caption, bool exibirParametros) {
    passos_.push_back({.classe = std::move(classe),
                       .caption = std::move(caption),
                       .processo = true,
                       .exibirParametros = exibirParametros});
}

IWizardItem* TnDMPowerParamWizard::ItemDe(const PassoWizard& passo) {
    return dynamic_cast<IWizardItem*>(passo.modulo);
}

void TnDMPowerParamWizard::Iniciar() {
    if (iniciado_) return;
    // Set before the work, so a call that comes back here while the steps are being created
    // returns at once.
    iniciado_ = true;
    CriarListaDM();
    auto& instancias = GetSessao().Servico<Instancias>();
    for (auto& passo : passos_) {
        // One module per step, in the same order: Encerrar relies on modulos_ and passos_ sharing
        // their indices.
        modulos_.push_back(instancias.CriarDMNovo(passo.classe, this));
        passo.modulo = modulos_.back().get();
        if (auto* item = ItemDe(passo)) item->SetControl(this);
    }
    if (!passos_.empty()) Mostrar(0);
}

const PassoWizard& TnDMPowerParamWizard::Ativo() const {
    if (passos_.empty()) throw ENError(fmt::format("O assistente {} não tem passos", NomeParaMensagens()));
    return passos_[ativo_];
}

void TnDMPowerParamWizard::Mostrar(std::size_t indice) {
    auto& passo = passos_[indice];
    // Process steps are never opened here, and a dataset already active is left as it is, so going
    // back to a step does not open it again.
    if (!passo.processo && passo.abrirAoMostrar)
        if (auto* tela = dynamic_cast<TnDMClientDataSet*>(passo.modulo); tela && !tela->CDS().Active())
            tela->Abrir();
    if (auto* item = ItemDe(passo)) item->Show();
    // Assigned last: if opening or showing raises, the active index does not move.
    ativo_ = indice;
}

void TnDMPowerParamWizard::Esconder(std::size_t indice) {
    if (auto* item = ItemDe(passos_[indice])) item->Hide();
}

bool TnDMPowerParamWizard::Avancar() {
    Iniciar();
    if (passos_.empty() || navegando_) return false;
    navegando_ = true;
    try {
        // Runs on the last step too, where the result is then false. If it raises, the step stays
        // active and the flag is cleared, so the user can try again.
        if (auto* item = ItemDe(passos_[ativo_])) item->DoNextItem();
        const bool temProximo = ativo_ + 1 < passos_.size();
        if (temProximo) {
            Esconder(ativo_);
            Mostrar(ativo_ + 1);
        }
        navegando_ = false;
        return temProximo;
    } catch (...) {
        navegando_ = false;
        throw;
    }
}

bool TnDMPowerParamWizard::Voltar() {
    Iniciar();
    // On the first step there is nothing before it, and ativo_ - 1 would fall out of range. Going
    // back does not call DoNextItem.
    if (ativo_ == 0 || navegando_) return false;
    navegando_ = true;
    try {
        Esconder(ativo_);
        Mostrar(ativo_ - 1);
        navegando_ = false;
        return true;
    } catch (...) {
        navegando_ = false;
        throw;
    }
}

void TnDMPowerParamWizard::ProximoPasso() {
    // A step may call this from its own DoNextItem, Show or Hide; the move under way then
    // continues and no step is skipped.
    if (!navegando_) Avancar();
}

// ---- Shared parameters and datasets ----

std::string TnDMPowerParamWizard::GetParametro(std::string_view chave) const {
    return partilhado_.GetParametro(chave);
}

void TnDMPowerParamWizard::SetParametro(std::string_view chave, std::string valor) {
    // These calls all reach the same partilhado_, so steps exchange values through the wizard
    // without knowing one another.
    partilhado_.SetParametro(chave, std::move(valor));
}

bool TnDMPowerParamWizard::TemParametro(std::string_view chave) const {
    return partilhado_.TemParametro(chave);
}

void TnDMPowerParamWizard::RemoverParametro(std::string_view chave) {
    partilhado_.RemoverParametro(chave);
}

void TnDMPowerParamWizard::SetDataSet(std::string_view nome, std::shared_ptr<TnClientDataSet> ds) {
    partilhado_.SetDataSet(nome, std::move(ds));
}

std::shared_ptr<TnClientDataSet> TnDMPowerParamWizard::GetDataSet(std::string_view nome) const {
    return partilhado_.GetDataSet(nome);
}

} // namespace fw
