#include "core/closing_groups/holding/VornDPAreaTrabalhoMoedaFuncional_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaHolding = "TVornDPAreaTrabalhoMoedaFuncional";

// No menu entry of its own: the members' entries ("00 Áreas de Trabalho\02 Grupo de Empresas - Holding\...")
// already make the area's node in the main menu.
const fw::DeclaracaoProcesso kDeclAreaHolding{.caption = "Grupo de Empresas - Holding"};

} // namespace

TVornDPAreaTrabalhoMoedaFuncional::TVornDPAreaTrabalhoMoedaFuncional(fw::Sessao& s)
    : TnDMPowerParamAreaTrabalho(s, kDeclAreaHolding) {}

static const fw::RegistrarClasse<TVornDPAreaTrabalhoMoedaFuncional> regAreaHolding{
    kClasseAreaHolding, "TnDMPowerParamAreaTrabalho",
    fw::AcoesDoProcesso(kDeclAreaHolding, kClasseAreaHolding)};

} // namespace vorn
