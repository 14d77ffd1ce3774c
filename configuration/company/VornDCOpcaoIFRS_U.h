#pragma once
// Lookup of the companies' IFRS options.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCOpcaoIFRS : public fw::TnDCClientDataSet {
public:
    explicit TVornDCOpcaoIFRS(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;
};

} // namespace vorn
