#pragma once
// The fields the two budget registers share, in their table order: company, establishment, budget type,
// currency and account lead the key; the month date and the value close it.

#include "framework/dm/DeclaracaoTela.h"

#include <string>
#include <vector>

namespace vorn {

std::vector<fw::CampoTela> CamposChaveOrcamento();
fw::CampoTela CampoDataOrcamento(std::string nome);
fw::CampoTela CampoValorOrcamento(std::string nome, std::string hint);

} // namespace vorn
