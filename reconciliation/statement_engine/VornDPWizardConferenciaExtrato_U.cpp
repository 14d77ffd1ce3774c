/*
 * Builds a wizard out of panels that exist on their own: CriarListaDM lists them by registered
 * class name, and the base wizard class does the rest. The menu entry places it in the bank
 * reconciliation work area.
 */
#include "reconciliation/statement_engine/VornDPWizardConferenciaExtrato_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPWizardConferenciaExtrato = "TVornDPWizardConferenciaExtrato";

const fw::DeclaracaoProcesso kDeclDPWizardConferenciaExtrato{
    .caption = "Conferência",
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\30 Conferência",
               .caption = "Conferência",
               .ordem = 10,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoBancaria"}},
};

} // namespace

TVornDPWizardConferenciaExtrato::TVornDPWizardConferenciaExtrato(fw::Sessao& s)
    : TnDMPowerParamWizard(s, kDeclDPWizardConferenciaExtrato) {}

void TVornDPWizardConferenciaExtrato::CriarListaDM() {
    TnDMPowerParamWizard::CriarListaDM();
    // Added after the base class has prepared its list. The panels are named by text, so the
    // compiler won't notice if one of these classes is renamed; the name here must be changed with
    // it.
    AddDP("TVornDPConferenciaExtratoBancaria", "Bancária", false);
    AddDP("TVornDPConferenciaExtratoCartaoCredito", "Cartão Crédito", false);
    AddDP("TVornDPConferenciaExtratoInvestimento", "Investimento", false);
}

static const fw::RegistrarClasse<TVornDPWizardConferenciaExtrato> regDPWizardConferenciaExtrato{
    kClasseDPWizardConferenciaExtrato, "TnDMPowerParamWizard",
    fw::AcoesDoProcesso(kDeclDPWizardConferenciaExtrato, kClasseDPWizardConferenciaExtrato)};

} // namespace vorn
