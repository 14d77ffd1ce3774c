// The least of the statement tables no screen here keeps yet: the IFRS values of a line and the grouping
// descriptions. The plans, lines, items and translations belong to their screens (core/statements/plans).

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// The value a company states for a line at a date under IFRS.
TabelaDef DreIfrsValor() {
    return {.nome = "DREIFRSVALOR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Integer),
                        Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        Obrigatoria("CONTADRE", TipoColuna::Bigint), Obrigatoria("DATA", TipoColuna::Date),
                        ColunaTabela("VALOR", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGODRE", "CONTADRE", "DATA"},
            .dono = false};
}

TabelaDef CfgDescAglutinacao() {
    return {
        .nome = "CFGDESCAGLUTINACAO",
        .colunas = {Obrigatoria("CODIGOAGRUPADOR", TipoColuna::Integer), Texto("DESCRICAOAGRUPADOR", 100)},
        .chavePrimaria = {"CODIGOAGRUPADOR"},
        .dono = false};
}

} // namespace

static const RegistrarTabela registroDreIfrsValor{DreIfrsValor()};
static const RegistrarTabela registroCfgDescAglutinacao{CfgDescAglutinacao()};

} // namespace fw
