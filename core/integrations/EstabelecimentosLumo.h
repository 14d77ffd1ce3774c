#pragma once
// The establishments whose small-business product (Lumo) databases the exchange processes visit: the
// selected companies and establishments, each identified by its tax id (the CPF of the person responsible
// for a site registered by its CNO).

#include "framework/db/Conexao.h"

#include <string>
#include <vector>

namespace vorn {

struct EstabelecimentoLumo {
    int empresa = 0;
    int estab = 0;
    std::string inscricao;
};

// Raises EFiltroInvalido for a selection text that does not read.
std::vector<EstabelecimentoLumo> ListarEstabelecimentosLumo(fw::Conexao& con, const std::string& empresas,
                                                            const std::string& estabs);

} // namespace vorn
