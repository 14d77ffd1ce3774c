#pragma once
// What a process tells the clients that drive it from elsewhere (the browser): the result a row action of it
// belongs to, and whether its run sets the session's working state. Kept among the process's named objects,
// so that any process can say so without a member of its own.

#include <string>
#include <string_view>

namespace fw {

class TnDMPowerParam;

// Publishes the row action (TnDMPowerParam::PublicarAcaoResultado) for the rows of `resultado` only. Raises
// ENError for an action or a result the process does not have.
void PublicarAcaoDoResultado(TnDMPowerParam& processo, std::string_view acao, std::string_view resultado);
// The result the action was published for; empty: every result.
std::string ResultadoDaAcao(const TnDMPowerParam& processo, std::string_view acao);

// The result whose grid a client ran a save or row action from (the grid the user was on, where a process
// shows several); empty when the call came from none.
void SetResultadoSelecionado(TnDMPowerParam& processo, std::string_view resultado);
std::string ResultadoSelecionado(const TnDMPowerParam& processo);

// A run that sets the session's working state (its selection and globals, as the working period does): where
// a run happens on a copy of the session (a web job), a successful one hands that state back.
void SetDevolveSessao(TnDMPowerParam& processo, bool valor);
bool DevolveSessao(const TnDMPowerParam& processo);

} // namespace fw
