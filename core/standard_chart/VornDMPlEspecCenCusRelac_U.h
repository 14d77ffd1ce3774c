#pragma once
// Which cost centres go with which accounts of a company chart; the accounting audit compares the entries'
// cost-centre lines with these pairs.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

const fw::DeclaracaoTela& DeclaracaoPlEspecCenCusRelac();

class TVornDMPlEspecCenCusRelac : public fw::TnDMClientDataSet {
public:
    explicit TVornDMPlEspecCenCusRelac(fw::Sessao& s);

protected:
    void ValidarDado() override;
};

} // namespace vorn
