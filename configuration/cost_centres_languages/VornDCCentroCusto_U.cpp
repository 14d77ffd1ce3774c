/*
 * Turns the register's lookup declaration into the one for the chart display and binds the
 * marker's hiding to the description.
 */
#include "configuration/cost_centres_languages/VornDCCentroCusto_U.h"

#include "configuration/cost_centres_languages/CamposCentroCustoIdioma.h"
#include "configuration/cost_centres_languages/TextoCentroCusto.h"
#include "framework/base/Texto.h"

#include <algorithm>

namespace vorn {
namespace {

fw::DeclaracaoTela ExibicaoDCCentroCusto(fw::DeclaracaoTela d) {
    d.alias = "T_T";
    const auto exibicao = CamposExibicaoCentroCusto();
    // Fields the display set defines anew are removed first, so appending that set does not leave
    // two entries with one name.
    std::erase_if(d.campos, [&](const fw::CampoTela& c) {
        return std::ranges::any_of(exibicao,
                                   [&](const fw::CampoTela& e) { return fw::MesmoTexto(e.nome, c.nome); });
    });
    for (auto& campo : d.campos)
        if (fw::MesmoTexto(campo.nome, "CODIGOCENTROCUSTO")) campo.definicao = DefinicaoCodigoCentroCusto();
    d.campos.insert(d.campos.end(), exibicao.begin(), exibicao.end());
    return d;
}

} // namespace

// The declaration is the first base class, so it is complete before the dataset base receives it;
// the order of the bases in the header matters.
TVornDCCentroCusto::TVornDCCentroCusto(fw::Sessao& s, const fw::DeclaracaoTela& consulta)
    : DeclaracaoDCCentroCusto{ExibicaoDCCentroCusto(consulta)}, TnDCClientDataSet(s, declaracao) {}

void TVornDCCentroCusto::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    LigarExibicaoCentroCusto(CDS().FieldByName("DESCRCENTROCUSTO"), CDS().FieldByName("TIPOCENTROCUSTO"));
}

} // namespace vorn
