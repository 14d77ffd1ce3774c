#pragma once
// "Configuração Integração Módulo Fiscal" (CFGINTEGRACTBFISCAL): per company and fiscal entry kind, the
// accounts whose credit entries become rows of the fiscal module, and the product each stands for. Its
// lookup twin is TVornDCCfgIntegraCtbFiscal.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMCfgIntegraCtbFiscal : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
