// "Configurar Idioma - Plano Grupo de Empresas": the language descriptions of a group-of-companies chart.

#include "core/standard_chart/VornDPConfigurarIdiomaBase_U.h"

namespace vorn {
namespace {

// The item sets no caption or hint of its own, only the dictionary entry. The alias must remain
// pCodigoChave for the base class's run to find the chart code.
const fw::DeclaracaoProcesso kDeclDPConfigurarIdiomaPlanoGrupoEmp = DeclaracaoConfigurarIdioma(
    "Configurar Idioma - Plano Grupo de Empresas",
    {.alias = "pCodigoChave", .dicionario = "CODIGOPLANOGRUPOEMP", .requerido = true},
    "Configurar Idioma - Plano Grupo de Empresas", 50, false);

// Changes nothing in the inherited flow; it only tells it which tables and columns to use.
class TVornDPConfigurarIdiomaPlanoGrupoEmp : public TVornDPConfigurarIdiomaBase {
public:
    explicit TVornDPConfigurarIdiomaPlanoGrupoEmp(fw::Sessao& s)
        : TVornDPConfigurarIdiomaBase(s, kDeclDPConfigurarIdiomaPlanoGrupoEmp) {}

    std::string CampoChave() const override { return "CODIGOPLANOGRUPOEMP"; }
    // The account column is not CONTACTB as in the company and standard charts, so shared code
    // must ask for this name instead of assuming it.
    std::string CampoConta() const override { return "CODIGOCONTAGRUPOEMP"; }
    std::string TabelaIdioma() const override { return "PLANOGRUPOEMPRESAIDIOMA"; }
    std::string TabelaPlano() const override { return "PLANOGRUPOEMPRESACONTAS"; }
};

} // namespace

// Defined after the declaration it reads, since initialisation follows the order in the source
// file.
static const fw::RegistrarClasse<TVornDPConfigurarIdiomaPlanoGrupoEmp> regDPConfigurarIdiomaPlanoGrupoEmp{
    "TVornDPConfigurarIdiomaPlanoGrupoEmp", "TnDMPowerParamTab",
    fw::AcoesDoProcesso(kDeclDPConfigurarIdiomaPlanoGrupoEmp, "TVornDPConfigurarIdiomaPlanoGrupoEmp")};

} // namespace vorn
