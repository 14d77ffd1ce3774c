#pragma once
// Corporate events of a business group (acquisitions, disposals, mergers, splits...), dated, with the
// companies that take part in each. Both company fields offer only the group's members on the event date.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDMEventosSocietarios : public fw::TnDMClientDataSet {
public:
    TVornDMEventosSocietarios(fw::Sessao& sessao, const fw::DeclaracaoTela& declaracao);

    // "0, 1, 2": "0" followed by the row's group members on the row's event date.
    std::string ListaEmpresaGrupoEmpresarial();
    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;

protected:
    void SincroDeletar(const fw::Alteracao& alteracao) override;
};

} // namespace vorn
