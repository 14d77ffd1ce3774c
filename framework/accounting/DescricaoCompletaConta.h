#pragma once
// The chart lookups' toolbar action that shows an account's complete description.

#include <functional>

namespace fw {

class TnDMClientDataSet;

// Adds the toolbar action "Descrição Completa da Conta" (Alt+Down) running `mostrar`.
void AdicionarAcaoDescricaoCompleta(TnDMClientDataSet& tela, std::function<void()> mostrar);

} // namespace fw
