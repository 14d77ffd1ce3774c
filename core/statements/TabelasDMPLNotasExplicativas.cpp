// The least of the DMPL configuration and of the notes indexes' items that the statement processes read and
// write; the notes themselves belong to their screens (core/statements/notes).

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// A company's DMPL columns; IMPRIMIR as a statement line's, plus 8 (movement).
TabelaDef CfgDmpl() {
    return {.nome = "CFGDMPL",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOTIPOCONTA", TipoColuna::Integer),
                        Obrigatoria("CODIGOITEMCONTA", TipoColuna::Integer),
                        ColunaTabela("IMPRIMIR", TipoColuna::Smallint),
                        ColunaTabela("ORDEM", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOTIPOCONTA", "CODIGOITEMCONTA"},
            .dono = false};
}

TabelaDef CfgDmplConta() {
    return {.nome = "CFGDMPLCONTA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOTIPOCONTA", TipoColuna::Integer),
                        Obrigatoria("CODIGOITEMCONTA", TipoColuna::Integer),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint), Texto("DETALHARHISTORICO", 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOTIPOCONTA", "CODIGOITEMCONTA", "CONTACTB"},
            .dono = false};
}

// The items of a notes index: a general note or a note of a period. The key to the general note makes the
// database refuse deleting a note an index uses.
TabelaDef NotaExplicaIndiceDet() {
    return {.nome = "NOTAEXPLICAINDICEDET",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("SEQUENCIA", TipoColuna::Integer),
                        Obrigatoria("SEQINDICE", TipoColuna::Integer),
                        ColunaTabela("CODIGONOTAEXPLGERAL", TipoColuna::Smallint),
                        ColunaTabela("DATANOTAEXPLICA", TipoColuna::Date),
                        ColunaTabela("CODIGONOTAEXPLPERIODO", TipoColuna::Integer), Texto("ATIVO", 1)},
            .chavePrimaria = {"CODIGOEMPRESA", "SEQUENCIA", "SEQINDICE"},
            .chavesEstrangeiras = {{.nome = "FK_NOTAEXPLICAINDICEDET_NOTA",
                                    .colunas = {"CODIGOEMPRESA", "CODIGONOTAEXPLGERAL"},
                                    .tabelaRef = "NOTAEXPLICA",
                                    .colunasRef = {"CODIGOEMPRESA", "CODIGONOTAEXPLICA"}}},
            .dono = false};
}

// The accounts related to a notes-index item.
TabelaDef RelacNotaExplIndicePlEspec() {
    return {.nome = "RELACNOTAEXPLINDICEPLESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("SEQUENCIA", TipoColuna::Integer),
                        Obrigatoria("SEQINDICE", TipoColuna::Integer),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "SEQUENCIA", "SEQINDICE", "CONTACTB"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroCfgDmpl{CfgDmpl()};
static const RegistrarTabela registroCfgDmplConta{CfgDmplConta()};
static const RegistrarTabela registroNotaExplicaIndiceDet{NotaExplicaIndiceDet()};
static const RegistrarTabela registroRelacNotaExplIndicePlEspec{RelacNotaExplIndicePlEspec()};

} // namespace fw
