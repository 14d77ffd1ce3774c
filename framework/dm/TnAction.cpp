/*
 * Runs a named command through gates in a fixed order: enabled state, user right, then the
 * PodeExecutar hook. Subclasses join in by overriding these hooks and Executar, which an OnExecute
 * handler replaces altogether. The right is looked up in the current session on each call, not
 * stored in the action.
 */
#include "framework/dm/TnAction.h"

#include "framework/base/Erros.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/session/Sessao.h"

namespace fw {

TnAction::TnAction(std::string nome, std::string caption, Evento onExecute)
    : nome_(std::move(nome)), caption_(std::move(caption)), onExecute_(std::move(onExecute)) {}

TnAction::~TnAction() = default;

bool TnAction::Permitida() const {
    if (!controlaDireito_) return true;
    AcaoMenu acao;
    acao.nome = nome_;
    acao.controlaDireito = true;
    return AcaoPermitida(acao, SessaoAtual());
}

void TnAction::VerificarDireito() const {
    if (!Permitida())
        throw ENError("Usuário sem direito de acesso à ação \"" + (caption_.empty() ? nome_ : caption_) +
                      "\" (" + nome_ + ")");
}

bool TnAction::Execute() {
    // Tested before the right, so a disabled action returns false instead of raising; the question
    // comes after both, so a user without the right is not asked.
    if (!Enabled()) return false;
    VerificarDireito();
    if (!PodeExecutar()) return false;
    // Cleared only once the run is certain: a declined one keeps the previous file.
    arquivoEntrega_.reset();
    if (onExecute_)
        onExecute_(*this);
    else
        Executar();
    return true;
}

std::unique_ptr<TnAction> TnAction::DeAcaoMenu(const AcaoMenu& acao, Evento onExecute) {
    auto acaoNova = std::make_unique<TnAction>(acao.nome, acao.caption, std::move(onExecute));
    acaoNova->categoria_ = acao.categoria;
    acaoNova->atalho_ = acao.atalho;
    acaoNova->controlaDireito_ = acao.controlaDireito;
    acaoNova->verificaSelecao_ = acao.verificaSelecao;
    acaoNova->classeAreaTrabalho_ = acao.classeAreaTrabalho;
    acaoNova->classeWizard_ = acao.classeWizard;
    acaoNova->ordem_ = acao.ordem;
    acaoNova->hashPai_ = acao.hashPai;
    acaoNova->separador_ = acao.separador;
    acaoNova->criarMenu_ = acao.criarMenu;
    acaoNova->criarHTTP_ = acao.criarHTTP;
    return acaoNova;
}

} // namespace fw
