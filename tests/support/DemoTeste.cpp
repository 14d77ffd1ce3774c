#include "tests/support/DemoTeste.h"

#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/ChaveEsquemaTeste.h"

#include <map>
#include <mutex>
#include <string>

namespace fw::teste {

namespace {

// Per set of declared tables: a test database is a copy of the preparation run for its tables, and the set
// a module library changed comes back when the library closes, with the copies of its own run.
struct SenhasPorEsquema {
    std::mutex mutex;
    std::map<std::string, SenhasDemo> senhas;
};

SenhasPorEsquema& SenhasGuardadas() {
    static SenhasPorEsquema guardadas;
    return guardadas;
}

} // namespace

const PreparoBanco& PreparoDemoIrmaos() {
    static const PreparoBanco preparo{"demo-irmaos", [](Conexao& con) {
                                          const auto demo = PreencherDemoIrmaos(con);
                                          SenhasDemo senhas{.administrador = demo.senhaGerada};
                                          for (const auto& u : demo.usuariosCriados)
                                              if (u.login == "contador") senhas.contador = u.senha;
                                          auto& guardadas = SenhasGuardadas();
                                          std::lock_guard trava(guardadas.mutex);
                                          guardadas.senhas[ChaveDasTabelasRegistradas()] = senhas;
                                      }};
    return preparo;
}

const SenhasDemo& SenhasDemoIrmaos() {
    auto& guardadas = SenhasGuardadas();
    std::lock_guard trava(guardadas.mutex);
    return guardadas.senhas[ChaveDasTabelasRegistradas()];
}

} // namespace fw::teste
