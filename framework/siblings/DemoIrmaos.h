#pragma once
// Demonstration data for the sibling modules' tables: an accounting office and its client companies with
// their establishments, persons, an administrator, an accountant who sees two companies, currencies with a
// year of quotations, the national holidays, the standard histories and the system options row. The tables
// must exist (GarantirEsquema).

#include "framework/db/Conexao.h"

#include <string>
#include <vector>

namespace fw {

struct UsuarioDemo {
    std::string login;
    std::string senha; // random, shown once
};

struct ResultadoDemoIrmaos {
    std::string loginUsuario;
    // The administrator's random password, only on the call that created the user: it is stored nowhere
    // in clear and cannot be shown again.
    std::string senhaGerada;
    bool usuarioCriado = false;
    // Every user this call created, the administrator first, with its password.
    std::vector<UsuarioDemo> usuariosCriados;
};

// Running it again changes nothing but the quotations of days added since the last run; an existing
// administrator keeps its password.
ResultadoDemoIrmaos PreencherDemoIrmaos(Conexao& con);

} // namespace fw
