/*
 * Offers the fiscal-year periods as a lookup data set whose fields come from
 * DeclaracaoStatusExercSocial, and registers it with its menu action at start-up.
 */
#include "configuration/company/VornDCSTatusExercSocialCTB_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "configuration/company/VornDMSTatusExercSocialCTB_U.h"
#include "framework/session/Personalizacao.h"

namespace vorn {

TVornDCSTatusExercSocialCTB::TVornDCSTatusExercSocialCTB(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoStatusExercSocial()) {}

// The start date tells the periods of one company apart.
std::string TVornDCSTatusExercSocialCTB::ChavePrimaria() const {
    return "CODIGOEMPRESA;DATAINICIAL";
}

// The class name is written twice here, for the registration and for the action; both must change
// together.
static const fw::RegistrarClasse<TVornDCSTatusExercSocialCTB> regDCStatusExercSocialCTB{
    "TVornDCSTatusExercSocialCTB", "TnDCClientDataSet",
    AcoesOpcao(
        "TVornDCSTatusExercSocialCTB", "CodigoEmpresa",
        {{.modulos = {static_cast<int>(fw::ModuloSistema::Nurex), static_cast<int>(fw::ModuloSistema::Vorn)},
          .categoria = "10 Configurações\\00 Consultas",
          .caption = "Status do Exercício Social",
          .ordem = 5,
          .controlaDireito = false}})};

} // namespace vorn
