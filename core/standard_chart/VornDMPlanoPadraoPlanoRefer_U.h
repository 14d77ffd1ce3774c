#pragma once
// Links of a standard account to analytic accounts of referential charts (PLANOPADRAOPLANOREFER), a detail
// of the standard chart.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

// The register's declaration, shared with its lookup twin.
const fw::DeclaracaoTela& DeclaracaoPlanoPadraoPlanoRefer();

class TVornDMPlanoPadraoPlanoRefer : public fw::TnDMClientDataSet {
public:
    explicit TVornDMPlanoPadraoPlanoRefer(fw::Sessao& s);
    std::string ChavePrimaria() const override;

protected:
    void ValidarDado() override;
};

} // namespace vorn
