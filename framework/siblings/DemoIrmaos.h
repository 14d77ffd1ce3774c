#pragma once
// Demonstration data for the sibling modules' tables: an accounting office and its client companies with
// their establishments, persons, an administrator, currencies with a year of quotations, the national
// holidays, the standard histories and the system options row. The tables must exist (GarantirEsquema).

#include "framework/db/Conexao.h"

#include <string>

namespace fw {

struct ResultadoDemoIrmaos {
    std::string loginUsuario;
    // The administrator's random password, only on the call that created the user: it is stored nowhere
    // in clear and cannot be shown again.
    std::string senhaGerada;
    bool usuarioCriado = false;
};

// Running it again changes nothing but the quotations of days added since the last run; an existing
// administrator keeps its password.
ResultadoDemoIrmaos PreencherDemoIrmaos(Conexao& con);

} // namespace fw
