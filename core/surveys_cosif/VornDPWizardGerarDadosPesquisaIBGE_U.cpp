// "Gerar Arquivos - Questionários IBGE": parameters and computation, the values grid, the survey file.

#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParamWizard.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPWizardGerarDadosPesquisaIBGE = "TVornDPWizardGerarDadosPesquisaIBGE";

const fw::DeclaracaoProcesso kDeclDPWizardGerarDadosPesquisaIBGE{
    .caption = "Gerar Arquivos - Questionários IBGE",
    .menus = {{.categoria = "40 Utilitários", .caption = "Gerar Arquivos - Questionários IBGE", .ordem = 60}},
};

class TVornDPWizardGerarDadosPesquisaIBGE : public fw::TnDMPowerParamWizard {
public:
    explicit TVornDPWizardGerarDadosPesquisaIBGE(fw::Sessao& s)
        : TnDMPowerParamWizard(s, kDeclDPWizardGerarDadosPesquisaIBGE) {}
    std::string GetTituloWizard() const override { return "Gerar Arquivos - Questionários IBGE"; }

protected:
    void CriarListaDM() override {
        TnDMPowerParamWizard::CriarListaDM();
        AddDP("TVornDPGerarDadosPesquisaIBGEParams", "Parâmetros");
        AddDP("TVornDPGerarDadosPesquisaIBGEGrid", "Valores");
        AddDP("TVornDPGerarDadosPesquisaIBGEResult", "Resultado");
    }
};

} // namespace

static const fw::RegistrarClasse<TVornDPWizardGerarDadosPesquisaIBGE> regDPWizardGerarDadosPesquisaIBGE{
    kClasseDPWizardGerarDadosPesquisaIBGE, "TnDMPowerParamWizard",
    fw::AcoesDoProcesso(kDeclDPWizardGerarDadosPesquisaIBGE, kClasseDPWizardGerarDadosPesquisaIBGE)};

} // namespace vorn
