// The least of the cost-centre configuration and of the referential charts that the field rules read; the
// cost-centre and referential-chart screens complete them.

#include "framework/siblings/DefinicaoColunas.h"

#include <string>

namespace fw {
namespace {

using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef CfgCentroCusto() {
    TabelaDef t{.nome = "CFGCENTROCUSTO", .chavePrimaria = {"CODIGOEMPRESA"}, .dono = false};
    t.colunas.push_back(Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint));
    for (int g = 1; g <= 9; ++g)
        t.colunas.push_back(Texto("MASCGRUPO" + std::to_string(g), 30));
    return t;
}

TabelaDef PlanoReferencialMinima() {
    return {.nome = "PLANOREFERENCIAL",
            .colunas = {Obrigatoria("CODIGOPLANOREFER", TipoColuna::Integer), Texto("MASCCLASSIF", 30)},
            .chavePrimaria = {"CODIGOPLANOREFER"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroCfgCentroCusto{CfgCentroCusto()};
static const RegistrarTabela registroPlanoReferencialMinima{PlanoReferencialMinima()};

} // namespace fw
