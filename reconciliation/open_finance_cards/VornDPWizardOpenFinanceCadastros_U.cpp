#include "reconciliation/open_finance_cards/VornDPWizardOpenFinanceCadastros_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPWizardOpenFinanceCadastros = "TVornDPWizardOpenFinanceCadastros";

const fw::DeclaracaoProcesso kDeclDPWizardOpenFinanceCadastros{
    .caption = "Cadastros Open Finance",
    .menus = {{.categoria = "00 Áreas de Trabalho\\01 Conciliação Bancária e Financeira\\10 Configurações",
               .caption = "Cadastros Open Finance",
               .ordem = 70,
               .controlaDireito = false}},
};

} // namespace

TVornDPWizardOpenFinanceCadastros::TVornDPWizardOpenFinanceCadastros(fw::Sessao& s)
    : TnDMPowerParamWizard(s, kDeclDPWizardOpenFinanceCadastros) {}

void TVornDPWizardOpenFinanceCadastros::CriarListaDM() {
    TnDMPowerParamWizard::CriarListaDM();
    AddDP("TVornDPOpenFinanceCadastroEmpresa", "Cadastro Empresas", false);
    AddDP("TVornDPOpenFinanceCadastroEmpDet", "Consulta de Bancos Ativos");
}

static const fw::RegistrarClasse<TVornDPWizardOpenFinanceCadastros> regDPWizardOpenFinanceCadastros{
    kClasseDPWizardOpenFinanceCadastros, "TnDMPowerParamWizard",
    fw::AcoesDoProcesso(kDeclDPWizardOpenFinanceCadastros, kClasseDPWizardOpenFinanceCadastros)};

} // namespace vorn
