#pragma once
// The company accounting configuration (CFGEMPRESACTB) as a field list with a row of cards under it, each
// opening one of the company's option screens (referential charts, IFRS, fiscal-year status, functional
// currency, closing) as a detail of the company. Same row and rules as the classic screen, with its own
// captions, check boxes, enabling rules and menu, no selection filter, the fiscal-year dates proposed only in
// the web mode, a silent refusal of deletes and the command "Copiar Configurações".

#include "configuration/company/VornDMCfgEmpresaCtb_U.h"

namespace vorn {

class TVornDMConfiguradorInteligente : public TVornDMCfgEmpresaCtb {
public:
    TVornDMConfiguradorInteligente(fw::Sessao& s, const fw::DeclaracaoTela& d);

    // {"usaNurex": true, "temPlanoEspec", "cartoes", "classesAcoes", "campoFocoAoGravar"}: whether the
    // current row's company has accounts (true while the row names no company), for the web client to lock
    // the chart fields, the row of cards, the look of the copy command's button, and outside the cloud the
    // field the focus moves to before a save.
    nlohmann::json PegarJsonConfigExtra() const override;

protected:
    void RecusarExclusao() override;
    bool ProporDatasExercicio() const override;
    void DepoisConfigurar() override;

private:
    void CopiarConfiguracoes();
};

} // namespace vorn
