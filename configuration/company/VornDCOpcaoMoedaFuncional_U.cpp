/*
 * Offers the functional-currency options as a lookup data set whose fields come from
 * DeclaracaoOpcaoMoedaFuncional. The class and its menu action are registered together at
 * start-up.
 */
#include "configuration/company/VornDCOpcaoMoedaFuncional_U.h"

#include "configuration/company/TelasOpcoes.h"
#include "configuration/company/VornDMOpcaoMoedaFuncional_U.h"
#include "framework/session/Personalizacao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCOpcaoMoedaFuncional = "TVornDCOpcaoMoedaFuncional";

fw::GeradorAcoes AcoesConsultaOpcaoMoedaFuncional() {
    return AcoesOpcao(
        kClasseDCOpcaoMoedaFuncional, "CODIGOEMPRESA;CODIGOESTAB",
        {{.modulos = {static_cast<int>(fw::ModuloSistema::Nurex), static_cast<int>(fw::ModuloSistema::Vorn)},
          .categoria = "10 Configurações\\00 Consultas",
          .caption = "Optante pela Moeda Funcional",
          .controlaDireito = false}});
}

} // namespace

TVornDCOpcaoMoedaFuncional::TVornDCOpcaoMoedaFuncional(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoOpcaoMoedaFuncional()) {}

// Options belong to an establishment and follow one another in time, so establishment 1 of company
// 3 may have one row starting in 2023 and another in 2024.
std::string TVornDCOpcaoMoedaFuncional::ChavePrimaria() const {
    return "CODIGOEMPRESA;CODIGOESTAB;DATAINICIAL";
}

// The same company and establishment the menu action is given; the start date is left out.
std::string TVornDCOpcaoMoedaFuncional::PegarVerificaSelecao() const {
    return "CODIGOEMPRESA;CODIGOESTAB";
}

static const fw::RegistrarClasse<TVornDCOpcaoMoedaFuncional> regDCOpcaoMoedaFuncional{
    kClasseDCOpcaoMoedaFuncional, "TnDCClientDataSet", AcoesConsultaOpcaoMoedaFuncional()};

} // namespace vorn
