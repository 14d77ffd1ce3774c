#pragma once
// What the cost-centre screens read of a company: whether it keeps cost centres and the masks of its
// cost-centre groups; and the event chaining they share.

#include "framework/base/Variant.h"
#include "framework/data/TnClientDataSet.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace fw {
class Sessao;
}

namespace vorn {

// CFGEMPRESACTB.UTILCENTROCUSTO = '1'; false for a null company or one without a row.
bool EmpresaUsaCentroCusto(fw::Sessao& sessao, const fw::Variant& empresa);

// MASCGRUPO1..9 of the company's CFGCENTROCUSTO row (a null mask is empty); nullopt without a row.
using MascarasGrupos = std::array<std::string, 9>;
std::optional<MascarasGrupos> LerMascarasCentroCusto(fw::Sessao& sessao, const fw::Variant& empresa);

} // namespace vorn
