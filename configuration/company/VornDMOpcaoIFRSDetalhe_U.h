#pragma once
// The IFRS option as the smart configurator's card opens it: the option with its adoption models, without
// the fiscal-year periods.

#include "configuration/company/VornDMOpcaoIFRS_U.h"

namespace vorn {

class TVornDMOpcaoIFRSDetalhe : public TVornDMOpcaoIFRS {
public:
    using TVornDMOpcaoIFRS::TVornDMOpcaoIFRS;

protected:
    void CriarStatusExecSocial() override {}
};

} // namespace vorn
