#include "tests/support/DemoTeste.h"

#include "framework/siblings/DemoIrmaos.h"

namespace fw::teste {

namespace {

SenhasDemo& SenhasGuardadas() {
    static SenhasDemo senhas;
    return senhas;
}

} // namespace

const PreparoBanco& PreparoDemoIrmaos() {
    static const PreparoBanco preparo{"demo-irmaos", [](Conexao& con) {
                                          const auto demo = PreencherDemoIrmaos(con);
                                          auto& senhas = SenhasGuardadas();
                                          senhas.administrador = demo.senhaGerada;
                                          for (const auto& u : demo.usuariosCriados)
                                              if (u.login == "contador") senhas.contador = u.senha;
                                      }};
    return preparo;
}

const SenhasDemo& SenhasDemoIrmaos() {
    return SenhasGuardadas();
}

} // namespace fw::teste
