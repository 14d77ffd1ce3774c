// The least of the IFRS values of a statement line, which no screen here keeps yet. The plans, lines, items,
// translations and grouping descriptions belong to their screens (core/statements/plans).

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

} // namespace

static const RegistrarTabela registroDreIfrsValor{DreIfrsValor()};

} // namespace fw
