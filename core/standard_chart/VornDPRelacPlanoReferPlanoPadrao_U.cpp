/*
 * Runs the shared grid process for one standard chart. ValidarDado turns the parameter into
 * codigoPlanoPadrao_, the key the base loads and saves by; links are not filtered by any
 * configuration.
 */
#include "core/standard_chart/VornDPRelacPlanoReferPlanoPadrao_U.h"

#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <charconv>

namespace vorn {
namespace {

constexpr const char* kClasseDPRelacPlanoReferPlanoPadrao = "TVornDPRelacPlanoReferPlanoPadrao";

// A local static, ready at first use both for the registration at program start and for the
// constructor.
const fw::DeclaracaoProcesso& DeclaracaoRelacPadrao() {
    static const fw::DeclaracaoProcesso decl = DeclaracaoRelacPlanoRefer(
        "Relacionar Plano Padrão / Plano Referencial",
        {.alias = "pCodigoPlanoPadrao", .caption = "Plano Padrão", .dicionario = "CODIGOPADRAO"},
        {.categoria = "10 Cadastros\\50 Plano de Contas Outros",
         .caption = "Relacionar Plano Padrão / Plano Referencial",
         .ordem = 30,
         .separador = true});
    return decl;
}

} // namespace

TVornDPRelacPlanoReferPlanoPadrao::TVornDPRelacPlanoReferPlanoPadrao(fw::Sessao& s)
    : TVornDPRelacPlanoReferBase(s, DeclaracaoRelacPadrao()) {}

void TVornDPRelacPlanoReferPlanoPadrao::ValidarDado() {
    // Cleared before the base validation, which may throw, so that no code from an earlier run
    // remains.
    codigoPlanoPadrao_ = 0;
    TVornDPRelacPlanoReferBase::ValidarDado();
    const auto texto = fw::Trim(Param("pCodigoPlanoPadrao").GetAsString());
    int valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // Text left over after the digits counts as invalid: "3" gives 3, "3x" gives 0 and is refused
    // below.
    codigoPlanoPadrao_ = erro == std::errc{} && fim == texto.data() + texto.size() ? valor : 0;
    if (codigoPlanoPadrao_ == 0) throw fw::EnParam("pCodigoPlanoPadrao", "Valor inválido para Plano Padrão!");
}

static const fw::RegistrarClasse<TVornDPRelacPlanoReferPlanoPadrao> regDPRelacPlanoReferPlanoPadrao{
    kClasseDPRelacPlanoReferPlanoPadrao, "TnDMPowerParamTab",
    fw::AcoesDoProcesso(DeclaracaoRelacPadrao(), kClasseDPRelacPlanoReferPlanoPadrao)};

} // namespace vorn
