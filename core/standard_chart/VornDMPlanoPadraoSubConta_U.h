#pragma once
// Correlated sub-accounts of a standard account (PLANOPADRAOSUBCONTA): analytic accounts of the same chart
// tied to an analytic main account, all rows of a main account in one group, a sub-account in the group of
// one main account only.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>

namespace vorn {

class TVornDMPlanoPadraoSubConta : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The group of the main account's sub-accounts; -1 when it has none.
    std::int64_t GrupoDaConta(const fw::Variant& padrao, const fw::Variant& conta) const;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void ProporGrupo();
    int TipoConta(const fw::Variant& padrao, const fw::Variant& conta) const;
};

} // namespace vorn
