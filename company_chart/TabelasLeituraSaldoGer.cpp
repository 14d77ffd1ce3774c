// The least of the cost-centre tables the managerial balance generator reads that the cost-centre library
// owns: the natures of the cost-centre groups and the cost centres' names per language.

#include "framework/siblings/DefinicaoColunas.h"

#include <string>

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef CfgCentroCustoNaturezas() {
    TabelaDef t{.nome = "CFGCENTROCUSTO", .chavePrimaria = {"CODIGOEMPRESA"}, .dono = false};
    t.colunas.push_back(Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint));
    for (int g = 1; g <= 9; ++g)
        t.colunas.push_back(ColunaTabela("NATURGRUPO" + std::to_string(g), TipoColuna::Smallint));
    return t;
}

TabelaDef CentroCustoIdiomaLeitura() {
    return {.nome = "CENTROCUSTOIDIOMA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        Obrigatoria("CODIGOIDIOMA", TipoColuna::Integer), Texto("DESCRCENTROCUSTO", 50)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO", "CODIGOIDIOMA"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroCfgCentroCustoNaturezas{CfgCentroCustoNaturezas()};
static const RegistrarTabela registroCentroCustoIdiomaLeitura{CentroCustoIdiomaLeitura()};

} // namespace fw
