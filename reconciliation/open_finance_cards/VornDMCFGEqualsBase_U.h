#pragma once
// What the card configuration registers share: a rule run before the post and again inside the saving
// transaction, with the acquirer's row locked, so that two sessions saving rows of one acquirer check in
// turn and never both pass.

#include "framework/data/TnDataSetProvider.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "reconciliation/open_finance_cards/VornUtilEqualsFuncoes_U.h"

namespace vorn {

// "Atualizar Dados" on a card configuration register: opens the reference-data update and runs it.
void AdicionarAcaoAtualizarEquals(fw::TnDMClientDataSet& tela);

class TVornDMCFGEqualsBase : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    // The action that brings in the platform's reference data, for the master registers.
    void AdicionarAcaoAtualizar();
    // The register's rule over a row; `inserindo` for a new one.
    virtual void ValidarLinha(const LinhaCfgEquals& linha, bool inserindo) = 0;

private:
    struct TGanchoCfgEquals;
    void GarantirGanchoCfg();
};

} // namespace vorn
