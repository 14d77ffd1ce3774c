// The least of the exploitation contracts of rural properties and of their counterparties that the field
// rules read; the rural cash book screens complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

TabelaDef ContratoExploracao() {
    return {.nome = "CONTRATOEXPLORACAO",
            .colunas = {Obrigatoria("CODIGOIMOVEL", TipoColuna::Integer),
                        Obrigatoria("SEQCONTRATOEXPLORACAO", TipoColuna::Integer),
                        ColunaTabela("TIPOEXPLORACAO", TipoColuna::Smallint),
                        ColunaTabela("PERCEXPLORACAO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOIMOVEL", "SEQCONTRATOEXPLORACAO"},
            .dono = false};
}

TabelaDef ContratoExploracaoDet() {
    return {.nome = "CONTRATOEXPLORACAODET",
            .colunas = {Obrigatoria("CODIGOIMOVEL", TipoColuna::Integer),
                        Obrigatoria("SEQCONTRATOEXPLORACAO", TipoColuna::Integer),
                        Obrigatoria("SEQ", TipoColuna::Integer),
                        ColunaTabela("PERCRATEIOCONTRAPARTE", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOIMOVEL", "SEQCONTRATOEXPLORACAO", "SEQ"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroContratoExploracao{ContratoExploracao()};
static const RegistrarTabela registroContratoExploracaoDet{ContratoExploracaoDet()};

} // namespace fw
