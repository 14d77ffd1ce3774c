/*
 * Checks a configuration row at two points through one virtual method, ValidarLinha. ValidarDado
 * reads the row from the data set before the post; the provider hook rebuilds it from the pending
 * change just before it is written, takes the acquirer's lock and checks again. The hook keeps
 * whatever hook was there before and calls it first. A separate function gives a register the
 * action that opens the reference update and runs it, and it also serves registers outside this
 * class.
 */
#include "reconciliation/open_finance_cards/VornDMCFGEqualsBase_U.h"

#include "framework/dm/TnActAbrirProcesso.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <memory>

namespace vorn {

// The provider's hook before each row is written: the inherited one first, then the rule again.
struct TVornDMCFGEqualsBase::TGanchoCfgEquals {
    // Points back to the register whose provider holds this hook; it is not owned, so the hook
    // must not be used after the register is gone.
    TVornDMCFGEqualsBase* tela;
    fw::TnDataSetProvider::AntesAtualizarRegistro anterior;

    void operator()(fw::TipoAtualizacao tipo, const fw::Alteracao& a, bool& aplicado) const {
        if (anterior) anterior(tipo, a, aplicado);
        // A deleted row has no new values to check, so it takes neither the lock nor the rule.
        if (tipo == fw::TipoAtualizacao::Excluir) return;
        const auto linha = LinhaCfgEquals::DaAlteracao(tela->CDS(), a);
        // The lock must come before the rule. With the order reversed, two sessions could both
        // check before either had written, and both would pass.
        TVornUtilEqualsFuncoes::TravarOperadora(tela->GetSessao().GetConexao(), linha.operadora);
        tela->ValidarLinha(linha, tipo == fw::TipoAtualizacao::Inserir);
    }
};

void TVornDMCFGEqualsBase::GarantirGanchoCfg() {
    auto& provider = Provider();
    // target returns a pointer only when the stored callable is this very type, so repeated calls
    // do not wrap the hook in itself. If another hook has been set over it since, the type differs
    // and the next call wraps that one.
    if (provider.BeforeUpdateRecord.target<TGanchoCfgEquals>()) return;
    // The old hook is moved into the new object before the assignment replaces it, so it is kept
    // as anterior and still runs.
    provider.BeforeUpdateRecord = TGanchoCfgEquals{this, std::move(provider.BeforeUpdateRecord)};
}

void TVornDMCFGEqualsBase::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    GarantirGanchoCfg();
}

// "Atualizar Dados": brings in the platform's brands, acquirers and payment forms at once.
void AdicionarAcaoAtualizarEquals(fw::TnDMClientDataSet& tela) {
    auto acao = std::make_unique<fw::TnActAbrirProcesso>(
        "nActAtualizar", "Atualizar Dados", "TVornDPAtualizarDadosEquals",
        [](fw::TnDM& dm, const fw::TnActAbrirProcesso::ParametrosProcesso&) {
            // The cast gives null when the opened module is not a TnDMPowerParam, and then nothing
            // is run.
            if (auto* processo = dynamic_cast<fw::TnDMPowerParam*>(&dm)) processo->Executar();
        });
    acao->SetHint("Atualizar Dados");
    acao->SetControlaDireito(false);
    acao->SetExecutaAoAbrir(true);
    tela.Acoes().Add(std::move(acao));
}

void TVornDMCFGEqualsBase::AdicionarAcaoAtualizar() {
    AdicionarAcaoAtualizarEquals(*this);
}

void TVornDMCFGEqualsBase::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    // Repeated before each check because the provider's hook may have been replaced since the
    // setup; when ours is still in place this does nothing.
    GarantirGanchoCfg();
    auto& ds = CDS();
    // The data set's state tells a new row from an edited one here, as the update type does in the
    // hook.
    ValidarLinha(LinhaCfgEquals::DoDataSet(ds), ds.State() == fw::EstadoDataSet::Insert);
}

} // namespace vorn
