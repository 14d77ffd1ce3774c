/*
 * Offers the companies' IFRS options as a lookup data set whose fields come from
 * DeclaracaoOpcaoIFRS. A static object registers the class together with its menu action.
 */
#include "configuration/company/VornDCOpcaoIFRS_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "configuration/company/VornDMOpcaoIFRS_U.h"
#include "framework/session/Personalizacao.h"

namespace vorn {
namespace {

// Used by both the action and the registration; a constexpr value is ready before the static
// registration object below is built.
constexpr const char* kClasseDCOpcaoIFRS = "TVornDCOpcaoIFRS";

fw::GeradorAcoes AcoesConsultaOpcaoIFRS() {
    return AcoesOpcao(
        kClasseDCOpcaoIFRS, "CODIGOEMPRESA",
        {{.modulos = {static_cast<int>(fw::ModuloSistema::Nurex), static_cast<int>(fw::ModuloSistema::Vorn)},
          .categoria = "10 Configurações\\00 Consultas",
          .caption = "Optante pelo IFRS",
          .controlaDireito = false}});
}

} // namespace

TVornDCOpcaoIFRS::TVornDCOpcaoIFRS(fw::Sessao& s) : TnDCClientDataSet(s, DeclaracaoOpcaoIFRS(true)) {}

// One option per company: unlike the adoption models, the key has no date.
std::string TVornDCOpcaoIFRS::ChavePrimaria() const {
    return "CODIGOEMPRESA";
}

std::string TVornDCOpcaoIFRS::PegarVerificaSelecao() const {
    return "CODIGOEMPRESA";
}

static const fw::RegistrarClasse<TVornDCOpcaoIFRS> regDCOpcaoIFRS{kClasseDCOpcaoIFRS, "TnDCClientDataSet",
                                                                  AcoesConsultaOpcaoIFRS()};

} // namespace vorn
