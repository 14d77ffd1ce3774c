#include "configuration/cost_centres_languages/VornDCCentroCustoIdioma_U.h"

#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"
#include "configuration/cost_centres_languages/MenusCentroCusto.h"

namespace vorn {
namespace {

constexpr const char* kClasse = "TVornDCCentroCustoIdioma";

const fw::DeclaracaoTela& DeclaracaoDaConsulta() {
    static const fw::DeclaracaoTela declaracao = DeclaracaoCentroCustoIdioma({});
    return declaracao;
}

fw::GeradorAcoes AcoesConsulta() {
    return AcoesCentroCusto(kClasse, {},
                            {{.modulos = {1, 7, 12, 13},
                              .acao = {.categoria = "01 Cadastros\\07 Centro de Custos\\00 Consultas",
                                       .caption = "Centro de Custo - Idiomas",
                                       .ordem = 1}}});
}

} // namespace

TVornDCCentroCustoIdioma::TVornDCCentroCustoIdioma(fw::Sessao& s)
    : TnDCClientDataSet(s, DeclaracaoDaConsulta()) {}

std::string TVornDCCentroCustoIdioma::ChavePrimaria() const {
    return "CODIGOEMPRESA;CODIGOCENTROCUSTO;CODIGOIDIOMA";
}

static const fw::RegistrarClasse<TVornDCCentroCustoIdioma> regDCCentroCustoIdioma{
    kClasse, "TnDCClientDataSet", AcoesConsulta()};

} // namespace vorn
