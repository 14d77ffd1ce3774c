// The least of the exploitation contracts of rural properties and of their counterparties that the field
// rules read; the rural cash book screens complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;

TabelaDef ContratoExploracao() {
    return {.nome = "CONTRATOEXPLORACAO",
            .colunas = {Obrigatoria("CODIGOIMOVEL", TipoColuna::Integer),
                        Obrigatoria("SEQCONTRATOEXPLORACAO", TipoColuna::Integer),
                        Coluna("TIPOEXPLORACAO", TipoColuna::Smallint),
                        Coluna("PERCEXPLORACAO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOIMOVEL", "SEQCONTRATOEXPLORACAO"},
            .dono = false};
}

TabelaDef ContratoExploracaoDet() {
    return {.nome = "CONTRATOEXPLORACAODET",
            .colunas = {Obrigatoria("CODIGOIMOVEL", TipoColuna::Integer),
                        Obrigatoria("SEQCONTRATOEXPLORACAO", TipoColuna::Integer),
                        Obrigatoria("SEQ", TipoColuna::Integer),
                        Coluna("PERCRATEIOCONTRAPARTE", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOIMOVEL", "SEQCONTRATOEXPLORACAO", "SEQ"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroContratoExploracao{ContratoExploracao()};
static const RegistrarTabela registroContratoExploracaoDet{ContratoExploracaoDet()};

} // namespace fw
