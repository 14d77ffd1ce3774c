#pragma once
// Lookup of the companies' IFRS adoption models.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCOpcaoIFRSModelo : public fw::TnDCClientDataSet {
public:
    explicit TVornDCOpcaoIFRSModelo(fw::Sessao& s);

    std::string ChavePrimaria() const override;
    std::string PegarVerificaSelecao() const override;
};

} // namespace vorn
