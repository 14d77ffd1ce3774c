// "Configurar Idioma - Plano Padrão": the language descriptions of a standard chart's accounts.

#include "core/standard_chart/VornDPConfigurarIdiomaBase_U.h"

namespace vorn {
namespace {

// Order 30 puts this entry ahead of the company chart (40) and the company group chart (50), and
// it is the one of the three that asks for a separator.
const fw::DeclaracaoProcesso kDeclDPConfigurarIdiomaPlanoPadrao =
    DeclaracaoConfigurarIdioma("Configurar Idioma - Plano Padrão",
                               {.alias = "pCodigoChave",
                                .caption = "Plano Padrão",
                                .hint = "Informe o código do plano padrão a ser configurado",
                                .dicionario = "CODIGOPADRAO",
                                .requerido = true},
                               "Configurar Idioma - Plano Padrão", 30, true);

// Its translation of the selected account is not offered in a browser.
class TVornDPConfigurarIdiomaPlanoPadrao : public TVornDPConfigurarIdiomaBase {
public:
    // The false only keeps nActTraduzirConta from being published for the browser's grid. The base
    // constructor still creates the action, with its hint and shortcut.
    explicit TVornDPConfigurarIdiomaPlanoPadrao(fw::Sessao& s)
        : TVornDPConfigurarIdiomaBase(s, kDeclDPConfigurarIdiomaPlanoPadrao, false) {}

    // The key is the standard chart's code, so the texts belong to the chart and not to a company
    // following it.
    std::string CampoChave() const override { return "CODIGOPADRAO"; }
    std::string CampoConta() const override { return "CONTACTB"; }
    std::string TabelaIdioma() const override { return "PLANOPADRAOIDIOMA"; }
    std::string TabelaPlano() const override { return "PLANOPADRAO"; }
};

} // namespace

// Relies on the declaration above being initialised first, which definition order within the file
// guarantees.
static const fw::RegistrarClasse<TVornDPConfigurarIdiomaPlanoPadrao> regDPConfigurarIdiomaPlanoPadrao{
    "TVornDPConfigurarIdiomaPlanoPadrao", "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPConfigurarIdiomaPlanoPadrao, "TVornDPConfigurarIdiomaPlanoPadrao")};

} // namespace vorn
