#pragma once
// The relation of a company account to an account of a group-of-companies chart (PLANOGRUPOEMPRELACESPEC),
// for consolidation; a detail tab of the company chart. An analytic company account relates only to an
// analytic group account. The scrolling variant is the same register under its own name and action.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlanoGrupoEmpRelacEspec : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

class TVornDMPlanoGrupoEmpRelacEspecScrool : public TVornDMPlanoGrupoEmpRelacEspec {
public:
    using TVornDMPlanoGrupoEmpRelacEspec::TVornDMPlanoGrupoEmpRelacEspec;
};

} // namespace vorn
