#pragma once
// Lookup of the establishments' functional-currency options.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCOpcaoMoedaFuncional : public fw::TnDCClientDataSet {
public:
    explicit TVornDCOpcaoMoedaFuncional(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;
};

} // namespace vorn
