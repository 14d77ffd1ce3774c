#include "reconciliation/open_finance_cards/VornDPWizardCredenciamentoEquals_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPWizardCredenciamentoEquals = "TVornDPWizardCredenciamentoEquals";

const fw::DeclaracaoProcesso kDeclDPWizardCredenciamentoEquals{
    .caption = "Cadastro Empresas",
    .menus = {{.categoria = "00 Áreas de Trabalho\\02 Conciliação de Cartão\\00 Cadastros",
               .caption = "Cadastro Empresas",
               .controlaDireito = false,
               .classeAreaTrabalho = "TVornDPAreaTrabalhoConciliacaoCartao"}},
};

} // namespace

TVornDPWizardCredenciamentoEquals::TVornDPWizardCredenciamentoEquals(fw::Sessao& s)
    : TnDMPowerParamWizard(s, kDeclDPWizardCredenciamentoEquals) {}

void TVornDPWizardCredenciamentoEquals::CriarListaDM() {
    TnDMPowerParamWizard::CriarListaDM();
    AddDP("TVornDPCredenciamentoEmpEquals", "Credenciamento de Empresas", false);
    AddDP("TVornDPConsultaAdquirenteEquals", "Consulta Adquirentes");
}

static const fw::RegistrarClasse<TVornDPWizardCredenciamentoEquals> regDPWizardCredenciamentoEquals{
    kClasseDPWizardCredenciamentoEquals, "TnDMPowerParamWizard",
    fw::AcoesDoProcesso(kDeclDPWizardCredenciamentoEquals, kClasseDPWizardCredenciamentoEquals)};

} // namespace vorn
