#pragma once
// The demonstration installation of the sibling modules (PreencherDemoIrmaos) as a test database's
// preparation: run once per process, every test database of it is a copy of that run.

#include "tests/support/BancoTeste.h"

#include <string>

namespace fw::teste {

const PreparoBanco& PreparoDemoIrmaos();

// The random passwords of the run the current test database was copied from.
struct SenhasDemo {
    std::string administrador;
    std::string contador;
};
const SenhasDemo& SenhasDemoIrmaos();

} // namespace fw::teste
