#pragma once
// Rights of the web API: a class may be opened by a user when none of the menu actions it declares is under
// rights control, or when the user holds the right of at least one of them (fw::ClassePermitida).

#include "framework/dm/MenuPrincipal.h"

#include <string>
#include <string_view>

namespace fw {
class Sessao;
class TnAction;
} // namespace fw

namespace fw::web {

// Raises EWeb 403 naming the class when the user may not open it, EClasseNaoRegistrada when it is unknown.
void ChecarDireitoClasse(Sessao& sessao, std::string_view classe);
// The class of the menu action of that name; raises EWeb 404 when there is none, 403 when the user may not
// run it.
std::string ClasseDaAcaoPermitida(Sessao& sessao, std::string_view nomeAcao);
// An action as a refusal names it to the user: its caption in quotes (its name only when it has none).
std::string TextoAcao(const TnAction& acao);

} // namespace fw::web
