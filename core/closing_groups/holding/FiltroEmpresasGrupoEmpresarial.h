#pragma once
// The conditions a group-member lookup takes from the client's filter. The framework writes each condition
// as "coluna op :parametro" or "UPPER(coluna) LIKE UPPER(:parametro) ESCAPE '\'" joined with AND, every
// value bound. Only conditions on the whitelisted fields pass; a condition on any other field, or of any
// other shape, is refused.

#include "framework/base/Variant.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class Sessao;
}

namespace vorn {

struct FiltroEmpresasGrupoEmpresarial {
    // The single value of each condition on a field of `valores` (upper-cased name).
    std::map<std::string, fw::Variant> valores;
    // The conditions kept as written (company code and name), with their values in order.
    std::string texto;
    std::vector<fw::Variant> valoresTexto;
};

// `campoValor`: fields whose value is taken out (group, month, number); `campoTexto`: fields whose conditions
// stay. Raises ENError "Filtro não permitido na consulta de empresas" for anything else.
FiltroEmpresasGrupoEmpresarial SepararFiltroEmpresasGrupo(std::string_view filtro,
                                                          const std::vector<fw::Variant>& valores,
                                                          const std::vector<std::string_view>& camposValor,
                                                          const std::vector<std::string_view>& camposTexto);

// "T_T.CODIGOEMPRESA IN (members of :pGrupoEmpFiltro on :pDataEmpFiltro)": the condition on the members of
// a business group on a date, with those two parameter names.
std::string CondicaoMembrosGrupoEmpresarial(std::string_view colunaEmpresa);

// The group members on a date that a lookup offers: {0} when there is none, so that nothing is offered.
std::vector<fw::Variant> EmpresasOferecidasGrupoEmpresarial(fw::Sessao& sessao, const fw::Variant& grupo,
                                                            const fw::Variant& data);

} // namespace vorn
