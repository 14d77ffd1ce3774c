#pragma once
// The program run as a separate process, as a user runs it, in a folder of the test; its output and errors
// go through files of that folder (tests/support/LinhaComandoTeste.h, with this build's program).

#include "tests/support/LinhaComandoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vorn::teste {

// The test module libraries (built for the tests of the program only).
inline const std::filesystem::path kModulosTeste = VORN_PASTA_MODULOS_TESTE;

using ResultadoPrograma = fw::teste::ResultadoPrograma;

inline ResultadoPrograma ExecutarPrograma(const fw::teste::PastaTemporaria& pasta,
                                          std::vector<std::string> argumentos) {
    return fw::teste::ExecutarPrograma(VORN_EXECUTAVEL, pasta, std::move(argumentos));
}

} // namespace vorn::teste
