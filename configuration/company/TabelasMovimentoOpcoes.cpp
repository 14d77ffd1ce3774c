// The least of the movement the company option screens look at before an option changes: IFRS adoption
// entries, and the functional-currency values of the managerial split and of the managerial closings.

#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TabelaDef;
using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;

// Declares just the entry's key and its two-character origin code. The origin is not wrapped in
// Obrigatoria, unlike the two key columns.
TabelaDef LctoCtbOrigem() {
    return {.nome = "LCTOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        fw::irmaos::Texto("CODIGOORIGLCTOCTB", 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            .dono = false};
}

// The key goes down to nature and cost centre, so one entry may fill several rows: entry 10 split
// between centres 1 and 2 on the same nature gives two. The date and the currency value stay
// outside the key and are not marked Obrigatoria.
TabelaDef LctoGerMoeda() {
    return {.nome = "LCTOGER",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        Obrigatoria("NATURLCTOCTB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        ColunaTabela("DATALCTOCTB", TipoColuna::Date),
                        ColunaTabela("VALORLCTOGERMOEDA", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB", "NATURLCTOCTB", "CODIGOCENTROCUSTO"},
            .dono = false};
}

// Every column declared here belongs to the key, and no amount is among them: the table is
// declared for finding whether closings exist on a date.
TabelaDef ZeramentoGerMoeda() {
    return {.nome = "ZERAMENTOGERMOEDA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("DATAZERAGER", TipoColuna::Date),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAZERAGER", "CODIGOCENTROCUSTO", "CONTACTB"},
            .dono = false};
}

} // namespace

// These objects register the three tables while static objects are initialised, before any screen
// can query them.
static const fw::RegistrarTabela registroLctoCtbOrigem{LctoCtbOrigem()};
static const fw::RegistrarTabela registroLctoGerMoeda{LctoGerMoeda()};
static const fw::RegistrarTabela registroZeramentoGerMoeda{ZeramentoGerMoeda()};

} // namespace vorn
