#pragma once
// The refusal of a date a user gave, told as users write dates.

#include <string>
#include <string_view>

namespace fw {

// "Data inválida: 32/13/2026": an ISO text ("2026-13-32") is turned round, any other text kept as given.
std::string MensagemDataInvalida(std::string_view texto);

} // namespace fw
