// The least of the statement plans and their lines that the charts read (plan masks, line types, lookups);
// the statement screens complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef CfgDre() {
    return {.nome = "CFGDRE",
            .colunas = {Obrigatoria("CODIGODRE", TipoColuna::Smallint), Texto("DESCRDRE", 50),
                        Texto("MASCCLASSIFDRE", 30), ColunaTabela("TIPODEMONSTRACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGODRE"},
            .dono = false};
}

// A line: 1 normal, 2 result, 3 formula, 4 net result, 5 grouped result (TIPOCONTADRE).
TabelaDef Dre() {
    return {.nome = "DRE",
            .colunas = {Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        Obrigatoria("CONTADRE", TipoColuna::Bigint),
                        ColunaTabela("TIPOCLASSIFDRE", TipoColuna::Smallint), Texto("CLASSIFCONTADRE", 30),
                        Texto("DESCRCONTADRE", 105), ColunaTabela("TIPOCONTADRE", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGODRE", "CONTADRE"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroCfgDre{CfgDre()};
static const RegistrarTabela registroDre{Dre()};

} // namespace fw
