#pragma once
// Questions and messages to the user of the current session (SessaoAtual()), answered by the session's
// dialogs: the screen, a script in tests, the batch answers or nobody (the engine).

#include "framework/messages/Dialogos.h"

#include <string>
#include <vector>

namespace fw {

// The index of the chosen button.
int nMessageDlg(const std::string& texto, TipoDialogo tipo, std::vector<std::string> botoes,
                std::string id = {});
void nShowMessage(const std::string& texto);

} // namespace fw
