/*
 * Adds the tabs and the Save and Cancel commands to a process. The constructor registers both
 * actions, which run the virtual actGravarExecute and actCancelarExecute; here these only clear
 * the pending-changes flag.
 */
#include "framework/dm/TnDMPowerParamTab.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <fmt/format.h>

namespace fw {

namespace {

constexpr std::string_view kActGravar = "actGravar";
constexpr std::string_view kActCancelarTnDMPowerParamTab = "actCancelar";

void Ligar(TnAction& acao, bool ligada) {
    acao.SetVisible(ligada);
    acao.SetEnabled(ligada);
}

} // namespace

TnDMPowerParamTab::TnDMPowerParamTab(Sessao& sessao, const DeclaracaoProcesso& declaracao)
    : TnDMPowerParam(sessao, declaracao) {
    // The lambda makes a virtual call when the action runs, so a derived class's override is
    // reached even though the action is bound in this constructor.
    Ligar(AddAction(std::string(kActGravar), "Gravar", [this](TnAction&) { actGravarExecute(); }), false);
    Ligar(AddAction(std::string(kActCancelarTnDMPowerParamTab), "Cancelar",
                    [this](TnAction&) { actCancelarExecute(); }),
          false);
}

AbaProcesso& TnDMPowerParamTab::CriarTab(std::string nome, std::string caption) {
    if (std::any_of(abas_.begin(), abas_.end(),
                    [&](const AbaProcesso& a) { return MesmoTexto(a.nome, nome); }))
        throw ENError(fmt::format("Aba {} já existe em {}", nome, NomeParaMensagens()));
    // Adding at the end of a deque leaves references to earlier tabs valid, so callers may keep
    // what this returns.
    return abas_.emplace_back(AbaProcesso{std::move(nome), std::move(caption)});
}

TnAction& TnDMPowerParamTab::ActGravar() const {
    // Relies on the action the constructor added under this name; the pointer is not tested.
    return *FindAction(kActGravar);
}

TnAction& TnDMPowerParamTab::ActCancelar() const {
    return *FindAction(kActCancelarTnDMPowerParamTab);
}

void TnDMPowerParamTab::SetActionGravar(bool ligada) {
    Ligar(ActGravar(), ligada);
}

void TnDMPowerParamTab::SetActionCancelar(bool ligada) {
    Ligar(ActCancelar(), ligada);
}

void TnDMPowerParamTab::actGravarExecute() {
    SetTemAlteracao(false);
}

void TnDMPowerParamTab::actCancelarExecute() {
    SetTemAlteracao(false);
}

} // namespace fw
