#pragma once
// The relation of a standard-chart account to an account of a business group's chart
// (PLANOGRUPOEMPRELACPADRAO), one group account per standard account and group chart; a detail tab of the
// standard chart. An analytic standard account relates only to an analytic group account. The scrolling
// variant is the same register under its own name.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMPlanoGrupoEmpRelacPadrao : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

class TVornDMPlanoGrupoEmpRelacPadraoScrool : public TVornDMPlanoGrupoEmpRelacPadrao {
public:
    using TVornDMPlanoGrupoEmpRelacPadrao::TVornDMPlanoGrupoEmpRelacPadrao;
};

} // namespace vorn
