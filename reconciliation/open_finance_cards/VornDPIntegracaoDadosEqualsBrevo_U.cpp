/*
 * Declares the job flavour of the card integration: the inherited panel and import logic under
 * another menu entry, limited to a list of modules. What differs at run time is the panel setup,
 * which runs after the parent's own and opens three parameters and fills in the branch.
 */
#include "reconciliation/open_finance_cards/VornDPIntegracaoDadosEqualsBrevo_U.h"

#include "framework/dm/Registro.h"
#include "framework/session/Globais.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPIntegracaoDadosEqualsBrevo = "TVornDPIntegracaoDadosEqualsBrevo";

std::set<fw::ModuloSistema> ModulosIntegracaoDadosEqualsBrevo() {
    std::set<fw::ModuloSistema> modulos;
    // The numbers are cast straight to the module enumeration, so renumbering that enumeration
    // silently changes where the entry appears. The list has gaps: 5, 7, 8, 11 and 13 are left
    // out.
    for (const int m : {0, 1, 2, 3, 4, 6, 9, 10, 12, 14, 15})
        modulos.insert(static_cast<fw::ModuloSistema>(m));
    return modulos;
}

const fw::DeclaracaoProcesso kDeclDPIntegracaoDadosEqualsBrevo =
    TVornDPIntegracaoDadosEquals::DeclaracaoIntegracao(
        {{.modulos = ModulosIntegracaoDadosEqualsBrevo(),
          .categoria = "00 Áreas de Trabalho\\05 Conciliação de "
                       "Cartão\\02 Integração",
          .caption = "Integração",
          .ordem = 2,
          .controlaDireito = false}});

} // namespace

TVornDPIntegracaoDadosEqualsBrevo::TVornDPIntegracaoDadosEqualsBrevo(fw::Sessao& s)
    : TVornDPIntegracaoDadosEquals(s, kDeclDPIntegracaoDadosEqualsBrevo) {}

void TVornDPIntegracaoDadosEqualsBrevo::DataModuleCreate() {
    TVornDPIntegracaoDadosEquals::DataModuleCreate();
    for (const char* alias : {"pCodigoEmpresa", "pCodigoEstab", "pMovimento"}) {
        Param(alias).SetVisivel(true);
        Param(alias).SetHabilitado(true);
    }
    // The active branch comes from the session's globals, with 1 passed as the fallback. It is
    // only a preset, since the parameter was enabled just above.
    const auto ativa = GetSessao().GetGlobais().LerInteiro("gCodigoEstabAtiva", 1);
    Param("pCodigoEstab").SetValue(std::to_string(ativa));
}

static const fw::RegistrarClasse<TVornDPIntegracaoDadosEqualsBrevo> regDPIntegracaoDadosEqualsBrevo{
    kClasseDPIntegracaoDadosEqualsBrevo, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPIntegracaoDadosEqualsBrevo, kClasseDPIntegracaoDadosEqualsBrevo)};

} // namespace vorn
