#pragma once
// Import and reconciliation configuration (CFGCONCILIACAOBANCARIA, one row per company): what happens after
// a statement is imported (entries generated, automatic matching and on which fields, balances checked).

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCfgConciliacaoBancaria : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void PreencherPadroes();
    void AtualizarAcoes();
};

} // namespace vorn
