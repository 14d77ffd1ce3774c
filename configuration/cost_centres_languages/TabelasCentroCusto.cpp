// The cost centres of a company, their configuration (group masks and natures) and their names per
// language.

#include "framework/siblings/DefinicaoColunas.h"

#include <string>

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// The key starts with the company, so two companies can use the same centre code. Only the key
// columns are mandatory; type, classification and names may be null.
TabelaDef CentroCusto() {
    return {
        .nome = "CENTROCUSTO",
        .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                    Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                    ColunaTabela("TIPOCENTROCUSTO", TipoColuna::Smallint), Texto("CLASSIFCENTROCUSTO", 30),
                    Texto("DESCRCENTROCUSTO", 50), Texto("APELIDOCENTROCUSTO", 30)},
        .chavePrimaria = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
        .indices = {{.nome = "IDX_CENTROCUSTO_CLASSIF", .colunas = {"CODIGOEMPRESA", "CLASSIFCENTROCUSTO"}}},
        .dono = true};
}

// One row per company, with the masks and natures laid out as numbered column pairs.
// LerMascarasCentroCusto and the demonstration data spell out the same names, so a change to the
// count or naming must reach them too.
TabelaDef CfgCentroCusto() {
    TabelaDef t{.nome = "CFGCENTROCUSTO", .chavePrimaria = {"CODIGOEMPRESA"}, .dono = true};
    t.colunas.push_back(Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint));
    for (int g = 1; g <= 9; ++g) {
        const auto n = std::to_string(g);
        // As wide as CLASSIFCENTROCUSTO, so a mask can be as long as the classification it
        // describes.
        t.colunas.push_back(Texto("MASCGRUPO" + n, 30));
        t.colunas.push_back(ColunaTabela("NATURGRUPO" + n, TipoColuna::Smallint));
    }
    return t;
}

// Names go with their cost centre.
TabelaDef CentroCustoIdioma() {
    // The three-part key allows one name per centre and language. The cascading foreign key spans
    // both company and code, since the code alone does not identify a centre.
    return {.nome = "CENTROCUSTOIDIOMA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        Obrigatoria("CODIGOIDIOMA", TipoColuna::Smallint),
                        Obrigatoria("DESCRCENTROCUSTO", TipoColuna::Texto, 50)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO", "CODIGOIDIOMA"},
            .chavesEstrangeiras = {{.nome = "FK_CENTROCUSTOIDIOMA_CC",
                                    .colunas = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
                                    .tabelaRef = "CENTROCUSTO",
                                    .colunasRef = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
                                    .cascata = true}},
            .dono = true};
}

} // namespace

// These objects register the tables during static initialisation, before main. Within this file
// they run in the order written, so CENTROCUSTO is registered before the table that refers to it.
static const RegistrarTabela registroCentroCusto{CentroCusto()};
static const RegistrarTabela registroCfgCentroCusto{CfgCentroCusto()};
static const RegistrarTabela registroCentroCustoIdioma{CentroCustoIdioma()};

} // namespace fw
