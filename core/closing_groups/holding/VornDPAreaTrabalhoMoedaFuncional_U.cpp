#include "core/closing_groups/holding/VornDPAreaTrabalhoMoedaFuncional_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaHolding = "TVornDPAreaTrabalhoMoedaFuncional";

const fw::DeclaracaoProcesso kDeclAreaHolding{
    .caption = "Grupo de Empresas - Holding",
    .menus = {{.categoria = "00 Áreas de Trabalho", .caption = "Grupo de Empresas - Holding", .ordem = 2}},
};

} // namespace

TVornDPAreaTrabalhoMoedaFuncional::TVornDPAreaTrabalhoMoedaFuncional(fw::Sessao& s)
    : TnDMPowerParamAreaTrabalho(s, kDeclAreaHolding) {}

static const fw::RegistrarClasse<TVornDPAreaTrabalhoMoedaFuncional> regAreaHolding{
    kClasseAreaHolding, "TnDMPowerParamAreaTrabalho",
    fw::AcoesDoProcesso(kDeclAreaHolding, kClasseAreaHolding)};

} // namespace vorn
