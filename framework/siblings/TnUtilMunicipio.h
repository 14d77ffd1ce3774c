#pragma once
// The municipality register service.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

struct Municipio {
    std::string siglaEstado;
    int codigoMunic = 0;
    std::string nome;
    std::int64_t codigoRais = 0;
};

class TnUtilMunicipio {
public:
    explicit TnUtilMunicipio(Conexao& con) : con_(con) {}

    // The municipality of a RAIS (7-digit IBGE) code, as invoices and other systems' files carry it.
    std::optional<Municipio> EncontrarMunicipioCodigoRais(std::int64_t codigo) const;

private:
    Conexao& con_;
};

} // namespace fw
