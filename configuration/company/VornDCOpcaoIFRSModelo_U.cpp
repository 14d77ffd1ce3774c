/*
 * Offers the IFRS adoption models as a lookup data set whose fields come from
 * DeclaracaoOpcaoIFRSModelo. The class and its menu action are registered together at start-up.
 */
#include "configuration/company/VornDCOpcaoIFRSModelo_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "configuration/company/VornDMOpcaoIFRSModelo_U.h"
#include "framework/session/Personalizacao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCOpcaoIFRSModelo = "TVornDCOpcaoIFRSModelo";

fw::GeradorAcoes AcoesConsultaOpcaoIFRSModelo() {
    return AcoesOpcao(
        kClasseDCOpcaoIFRSModelo, "CODIGOEMPRESA",
        {{.modulos = {static_cast<int>(fw::ModuloSistema::Nurex), static_cast<int>(fw::ModuloSistema::Vorn)},
          .categoria = "10 Configurações\\00 Consultas",
          .caption = "Modelo Adoção IFRS",
          .ordem = 1,
          .controlaDireito = false}});
}

} // namespace

TVornDCOpcaoIFRSModelo::TVornDCOpcaoIFRSModelo(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoOpcaoIFRSModelo(true)) {}

// A company may have several models, so the start date completes the key: company 3 can hold one
// row from 1 January of this year and another from 1 January of the next.
std::string TVornDCOpcaoIFRSModelo::ChavePrimaria() const {
    return "CODIGOEMPRESA;DATAINICIAL";
}

// Only the company, not the start date.
std::string TVornDCOpcaoIFRSModelo::PegarVerificaSelecao() const {
    return "CODIGOEMPRESA";
}

static const fw::RegistrarClasse<TVornDCOpcaoIFRSModelo> regDCOpcaoIFRSModelo{
    kClasseDCOpcaoIFRSModelo, "TnDCClientDataSet", AcoesConsultaOpcaoIFRSModelo()};

} // namespace vorn
