#pragma once
// The companies taking part in a corporate event, with their condition and share; only the event's group
// members on the event date are offered.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>
#include <vector>

namespace vorn {

class TVornDMEventosSocietariosEmpPart : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;

protected:
    void DepoisConfigurar() override;
};

// The group members on a date offered by a lookup: {0} when there is none, so that nothing is offered.
std::vector<fw::Variant> EmpresasOferecidasGrupoEmpresarial(fw::Sessao& sessao, const fw::Variant& grupo,
                                                            const fw::Variant& data);

} // namespace vorn
