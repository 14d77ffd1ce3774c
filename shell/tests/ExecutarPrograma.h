#pragma once
// The program run as a separate process, as a user runs it, in a folder of the test; its output and errors
// go through files of that folder.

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

struct ResultadoPrograma {
    int codigo = -1;
    std::string saida;
    std::string erros;
};

inline ResultadoPrograma ExecutarPrograma(const fw::teste::PastaTemporaria& pasta,
                                          std::vector<std::string> argumentos) {
    const auto arqSaida = pasta.Caminho() / "saida.txt";
    const auto arqErros = pasta.Caminho() / "erros.txt";
    argumentos.insert(argumentos.begin(), std::string(VORN_EXECUTAVEL));
    std::vector<char*> argv;
    for (auto& a : argumentos)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int saida = ::open(arqSaida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int erros = ::open(arqErros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (saida < 0 || erros < 0 || ::chdir(pasta.Caminho().c_str()) != 0 || ::dup2(saida, 1) < 0 ||
            ::dup2(erros, 2) < 0)
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ResultadoPrograma r;
    int estado = 0;
    if (pid > 0 && ::waitpid(pid, &estado, 0) == pid && WIFEXITED(estado)) r.codigo = WEXITSTATUS(estado);
    r.saida = fw::teste::PastaTemporaria::Ler(arqSaida);
    r.erros = fw::teste::PastaTemporaria::Ler(arqErros);
    return r;
}

} // namespace vorn::teste
