/*
 * Registers the lookup of cost-centre names per language, with its declaration and menu actions.
 * The constructor hands the shared declaration to the base dataset, and the registration at the
 * end ties the class name to the actions.
 */
#include "configuration/cost_centres_languages/VornDCCentroCustoIdioma_U.h"

#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"
#include "configuration/cost_centres_languages/MenusCentroCusto.h"

namespace vorn {
namespace {

constexpr const char* kClasseDCCentroCustoIdioma = "TVornDCCentroCustoIdioma";

// A function-local static is built on first use and lives until the program ends, so the reference
// given to each dataset stays valid.
const fw::DeclaracaoTela& DeclaracaoDaConsultaDCCentroCustoIdioma() {
    static const fw::DeclaracaoTela declaracao = DeclaracaoCentroCustoIdioma({});
    return declaracao;
}

fw::GeradorAcoes AcoesConsultaDCCentroCustoIdioma() {
    return AcoesCentroCusto(kClasseDCCentroCustoIdioma, {},
                            {{.modulos = {1, 7, 12, 13},
                              .acao = {.categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                       .caption = "Centro de Custo - Idiomas",
                                       .ordem = 1}}});
}

} // namespace

TVornDCCentroCustoIdioma::TVornDCCentroCustoIdioma(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsultaDCCentroCustoIdioma()) {}

// The language is part of the key because one cost centre has a row per language.
std::string TVornDCCentroCustoIdioma::ChavePrimaria() const {
    return "CODIGOEMPRESA;CODIGOCENTROCUSTO;CODIGOIDIOMA";
}

static const fw::RegistrarClasse<TVornDCCentroCustoIdioma> regDCCentroCustoIdioma{
    kClasseDCCentroCustoIdioma, "TnDCClientDataSet", AcoesConsultaDCCentroCustoIdioma()};

} // namespace vorn
