#pragma once
// What the two note transports share: writing the copies one by one, a copy the database refuses counted
// apart, and the closing messages.

#include "framework/db/Conexao.h"
#include "framework/dm/TnDMPowerParam.h"

#include <functional>
#include <string>

namespace vorn {

inline constexpr const char* kMsgSemNotasOrigem = "Nenhuma nota explicativa de origem foi encontrada!";

// Runs `gravar(i)` for i in [0, quantidade) in one transaction, each in a savepoint of its own: a row the
// database refuses (key, constraint) is counted and left out; any other failure undoes the whole transport
// and goes on. Answers the refused rows.
std::size_t GravarCopiasNotas(fw::Conexao& con, std::size_t quantidade,
                              const std::function<void(std::size_t)>& gravar);

// "Foram alteradas n Notas Explicativas" and, with refusals, "Ocorreram erros em n Notas Explicativas".
void MensagensTransporteNotas(fw::TnDMPowerParam& processo, std::size_t total, std::size_t falhas);

} // namespace vorn
