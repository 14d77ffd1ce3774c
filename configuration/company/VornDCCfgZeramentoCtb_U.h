#pragma once
// Lookup of the companies' closing configurations.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCCfgZeramentoCtb : public fw::TnDCClientDataSet {
public:
    explicit TVornDCCfgZeramentoCtb(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;
};

} // namespace vorn
