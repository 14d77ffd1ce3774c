// The demonstration processes of the web API's and the program's tests, registered when the library opens.

#include "tests/modulos/TesteProcesso/TesteProcesso.h"

#include "framework/dm/Registro.h"

namespace {

const fw::RegistrarClasse<teste_processo::TTesteDPProcessoWeb> reg{
    "TTesteDPProcessoWeb", "TnDMPowerParam",
    fw::AcoesDoProcesso(teste_processo::DeclaracaoProcessoWeb(), "TTesteDPProcessoWeb")};
const fw::RegistrarClasse<teste_processo::TTesteDPProcessoQueFalha> regQueFalha{
    "TTesteDPProcessoQueFalha", "TnDMPowerParam",
    fw::AcoesDoProcesso(teste_processo::DeclaracaoProcessoQueFalha(), "TTesteDPProcessoQueFalha")};

} // namespace
