#pragma once
// Opens a register screen showing only the rows whose link fields hold the master's current values (the
// session's selection still applies). The values go to the query as parameters.

#include "framework/dm/TnActAbrirCadastro.h"

namespace fw {

class TnActAbrirCadastroFiltro : public TnActAbrirCadastro {
public:
    using TnActAbrirCadastro::TnActAbrirCadastro;

protected:
    void Preparar(TnDMClientDataSet& tela, const ParesLigacao& pares) override;
};

} // namespace fw
