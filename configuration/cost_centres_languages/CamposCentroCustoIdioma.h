#pragma once
// What the cost-centre screens share: the cost-centre code field, the fields that show a cost centre in the
// lookups and the suite modules those lookups serve.

#include "framework/dm/DeclaracaoTela.h"

#include <set>
#include <vector>

namespace vorn {

// The cost-centre code: 1 to 9999999999.
fw::TnFieldDefinicao DefinicaoCodigoCentroCusto();

// TIPOCENTROCUSTO as a type marker, DESCRCENTROCUSTO as the built text (TextoCentroCusto.h) and
// CLASSIFCENTROCUSTO hidden.
std::vector<fw::CampoTela> CamposExibicaoCentroCusto();

// The modules the cost-centre lookups serve; one of them (13) has no name in the framework.
std::set<fw::ModuloSistema> ModulosConsultaCentroCusto();

} // namespace vorn
