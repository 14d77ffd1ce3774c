// "Configurar Idioma - Plano Específico": the language descriptions of a company chart's accounts.

#include "core/standard_chart/VornDPConfigurarIdiomaBase_U.h"

namespace vorn {
namespace {

// The key is a company because this chart belongs to one company. The alias stays pCodigoChave,
// the name under which the base class reads it.
const fw::DeclaracaoProcesso kDeclDPConfigurarIdiomaPlanoEspec =
    DeclaracaoConfigurarIdioma("Configurar Idioma - Plano Específico",
                               {.alias = "pCodigoChave",
                                .caption = "Empresa",
                                .hint = "Informe o código da empresa a ser configurada",
                                .dicionario = "CODIGOEMPRESA",
                                .requerido = true},
                               "Configurar Idioma - Plano Específico", 40, false);

// Supplies only names; loading, marking, translating and saving are inherited.
class TVornDPConfigurarIdiomaPlanoEspec : public TVornDPConfigurarIdiomaBase {
public:
    explicit TVornDPConfigurarIdiomaPlanoEspec(fw::Sessao& s)
        : TVornDPConfigurarIdiomaBase(s, kDeclDPConfigurarIdiomaPlanoEspec) {}

    // These four names must agree with each other: the key and account columns identify an account
    // in the chart table and its texts in the language table.
    std::string CampoChave() const override { return "CODIGOEMPRESA"; }
    std::string CampoConta() const override { return "CONTACTB"; }
    std::string TabelaIdioma() const override { return "PLANOESPECIDIOMA"; }
    std::string TabelaPlano() const override { return "PLANOESPEC"; }
};

} // namespace

// Must stay below the declaration: objects in one source file are initialised in order of
// definition, and this one reads it.
static const fw::RegistrarClasse<TVornDPConfigurarIdiomaPlanoEspec> regDPConfigurarIdiomaPlanoEspec{
    "TVornDPConfigurarIdiomaPlanoEspec", "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPConfigurarIdiomaPlanoEspec, "TVornDPConfigurarIdiomaPlanoEspec")};

} // namespace vorn
