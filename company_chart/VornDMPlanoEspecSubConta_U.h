#pragma once
// The correlated sub-accounts of a company account (PLANOESPECSUBCONTA): analytic accounts tied to an
// analytic account of the same chart, each with its nature, in one numbered group per account.

#include "framework/dm/TnDMClientDataSet.h"

#include <cstdint>

namespace vorn {

class TVornDMPlanoEspecSubConta : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    // The group the account's sub-accounts already have, or -1.
    std::int64_t GrupoDaConta(const fw::Variant& empresa, const fw::Variant& conta);
    // The account's group, else the company's highest group + 1.
    std::int64_t GrupoParaConta(const fw::Variant& empresa, const fw::Variant& conta);
    bool EhAnalitica(const fw::Variant& empresa, const fw::Variant& conta);
    void SugerirGrupo();
};

} // namespace vorn
