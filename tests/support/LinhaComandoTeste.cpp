#include "tests/support/LinhaComandoTeste.h"

#include "framework/db/DepoisConverter.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fw::teste {

ResultadoPrograma ExecutarPrograma(const std::filesystem::path& programa, const PastaTemporaria& pasta,
                                   std::vector<std::string> argumentos) {
    const auto arqSaida = pasta.Caminho() / "saida.txt";
    const auto arqErros = pasta.Caminho() / "erros.txt";
    argumentos.insert(argumentos.begin(), programa.string());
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
    r.saida = PastaTemporaria::Ler(arqSaida);
    r.erros = PastaTemporaria::Ler(arqErros);
    return r;
}

const PreparoBanco& PreparoBancoIniciado() {
    static const PreparoBanco preparo{"db init", [](Conexao& con) { ExecutarDepoisConverter(con); }};
    return preparo;
}

LinhaComandoTeste::LinhaComandoTeste(std::filesystem::path programa, std::filesystem::path modulos,
                                     std::string_view modulo)
    : programa_(std::move(programa)), modulos_(std::move(modulos)),
      bibliotecas_(CarregarBibliotecas(modulos_, modulo)), banco_(comEsquema, PreparoBancoIniciado()) {}

ResultadoPrograma LinhaComandoTeste::Vorn(std::vector<std::string> argumentos) const {
    argumentos.insert(argumentos.begin(), {"--db", banco_.Url(), "--modulos", modulos_.string()});
    return ExecutarPrograma(programa_, pasta_, std::move(argumentos));
}

} // namespace fw::teste
