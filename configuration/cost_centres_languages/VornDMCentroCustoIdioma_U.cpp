#include "configuration/cost_centres_languages/VornDMCentroCustoIdioma_U.h"

#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"
#include "configuration/cost_centres_languages/MenusCentroCusto.h"

namespace vorn {
namespace {

constexpr const char* kClasseDMCentroCustoIdioma = "TVornDMCentroCustoIdioma";

const fw::DeclaracaoTela& DeclaracaoDoCadastro() {
    static const fw::DeclaracaoTela declaracao = [] {
        auto d = DeclaracaoCentroCustoIdioma("CODIGOEMPRESA");
        d.classeConsulta = "TVornDCCentroCustoIdioma";
        return d;
    }();
    return declaracao;
}

// Under the cost-centre register's action.
fw::GeradorAcoes AcoesCentroCustoIdioma() {
    return AcoesCentroCusto(kClasseDMCentroCustoIdioma, "CodigoEmpresa",
                            {{.modulos = {fw::kModuloPadraoTela},
                              .acao = {.categoria = "01 Cadastros\\07 Centro de Custos",
                                       .caption = "Centro de Custo - Idiomas",
                                       .ordem = 10,
                                       .hashPai = HashAcaoPai("actTVornDMCentroCusto"),
                                       .controlaDireito = true}}});
}

} // namespace

TVornDMCentroCustoIdioma::TVornDMCentroCustoIdioma(fw::Sessao& s)
    : TnDMClientDataSet(s, DeclaracaoDoCadastro()) {}

std::string TVornDMCentroCustoIdioma::ChavePrimaria() const {
    return "CODIGOEMPRESA;CODIGOCENTROCUSTO;CODIGOIDIOMA";
}

std::string TVornDMCentroCustoIdioma::PegarVerificaSelecao() const {
    return "CODIGOEMPRESA";
}

static const fw::RegistrarClasse<TVornDMCentroCustoIdioma> regDMCentroCustoIdioma{
    kClasseDMCentroCustoIdioma, "TnDMClientDataSet", AcoesCentroCustoIdioma()};

} // namespace vorn
