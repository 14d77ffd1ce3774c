#pragma once
// The reference data a module's tables need on every installation (lists the user picks from but never
// types), written when the schema is created or brought up to date (`db init`, `db upgrade`). A module
// registers its filler at the end of its unit; a filler must be safe to run again (it adds what is missing
// and leaves what the user changed).
//     static const fw::RegistrarDadosReferencia ref{"Variáveis IBGE", &PreencherVariaveisIBGE};

#include "framework/db/Conexao.h"

#include <functional>
#include <string>

namespace fw {

using PreenchedorDadosReferencia = std::function<void(Conexao&)>;

// Runs every registered filler by name, each in a transaction of its own; answers how many ran.
int PreencherDadosReferencia(Conexao& con);

class RegistrarDadosReferencia {
public:
    RegistrarDadosReferencia(std::string nome, PreenchedorDadosReferencia preencher);
    ~RegistrarDadosReferencia();
    RegistrarDadosReferencia(const RegistrarDadosReferencia&) = delete;
    RegistrarDadosReferencia& operator=(const RegistrarDadosReferencia&) = delete;

private:
    std::string nome_;
};

} // namespace fw
