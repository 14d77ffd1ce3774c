#pragma once
// The company's SPED ECD options (OPCAOSPEDCTB): from an option date on, how the books are kept, centralized
// (establishment 1 keeps them) or decentralized; each option's establishments are its detail rows
// (TVornDMOpcaoSpedCtbDet). An option whose detail rows name more than establishment 1 may not be turned
// centralized. Every saved row clears the SPED option caches of all sessions.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMOpcaoSpedCtb : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
