// The least of the tables the balance engine reads that other libraries own: the entries' origin and
// functional-currency amount, the opening balances, the functional-currency closings, the formulas of
// calculated accounts and the translated account descriptions.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// TabelasSaldoCtb.cpp registers LCTOCTB as well, with the triggers and CODIGOMOEDA. A change to
// the type or size of a column that both definitions name has to be made in both.
TabelaDef LctoCtbLeitura() {
    return {.nome = "LCTOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        ColunaTabela("CODIGOESTAB", TipoColuna::Smallint),
                        ColunaTabela("DATALCTOCTB", TipoColuna::Date),
                        ColunaTabela("CONTACTBDEB", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBCRED", TipoColuna::Bigint),
                        ColunaTabela("VALORLCTOCTB", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("VALORLCTOMOEDA", TipoColuna::Decimal, 18, 2),
                        ColunaTabela("CODIGOHISTCTB", TipoColuna::Integer), Texto("TIPOLANCAMENTO", 2),
                        Texto("CODIGOORIGLCTOCTB", 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            // The origin filter first asks whether its origins have entries in the dates: usually not.
            .indices = {{.nome = "IX_LCTOCTB_ORIGEM",
                         .colunas = {"CODIGOEMPRESA", "CODIGOORIGLCTOCTB", "DATALCTOCTB"}}},
            .dono = false};
}

// DATASALDO is outside the key, so an account holds one opening balance per establishment,
// currency and entry type, and a second date cannot stand beside the first. VALORSALDO takes its
// side from NATUREZASALDO: in the triggers of TabelasSaldoCtb.cpp, 150.00 with -1 adds 150.00 to
// the credit total, and with any other value to the debit total.
TabelaDef ImplSaldoCtbLeitura() {
    return {.nome = "IMPLSALDOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("DATASALDO", TipoColuna::Date),
                        ColunaTabela("NATUREZASALDO", TipoColuna::Smallint),
                        ColunaTabela("VALORSALDO", TipoColuna::Decimal, 18, 2), Texto("TIPOLANCAMENTO", 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOMOEDA", "TIPOLANCAMENTO", "CONTACTB"},
            .dono = false};
}

// SEQUENCIA tells the closings of an establishment apart, so several can share a date, an account
// or an entry type. Each row carries a debit and a credit account with a single amount, in the
// shape of an entry.
TabelaDef ZeramentoCtbMoeda() {
    return {.nome = "ZERAMENTOCTBMOEDA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("SEQUENCIA", TipoColuna::Integer),
                        ColunaTabela("DATAZERAMENTO", TipoColuna::Date),
                        ColunaTabela("CONTACTBDEB", TipoColuna::Bigint),
                        ColunaTabela("CONTACTBCRED", TipoColuna::Bigint),
                        ColunaTabela("VALORZERAMENTO", TipoColuna::Decimal, 18, 2),
                        Texto("TIPOLANCAMENTO", 2), ColunaTabela("CODIGOHISTCTB", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "SEQUENCIA"},
            .dono = false};
}

// OPERACAO is outside the key: a pair of accounts holds one operation, and the same pair cannot
// appear twice with different ones. A formula over several accounts therefore takes one row for
// each pair.
TabelaDef CalcPlanoEspecLeitura() {
    return {.nome = "CALCPLANOESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CONTACTBCALC", TipoColuna::Bigint),
                        Obrigatoria("OPERACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CONTACTBCALC"},
            .dono = false};
}

// The language is part of the key, so an account has at most one description per language, and a
// reader must give CODIGOIDIOMA to get a single row.
TabelaDef PlanoEspecIdiomaLeitura() {
    return {.nome = "PLANOESPECIDIOMA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOIDIOMA", TipoColuna::Integer), Texto("DESCRCONTA", 50)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOIDIOMA"},
            .dono = false};
}

} // namespace

// The definition functions run during static initialization, whose order across source files is
// not fixed. They should keep building from literals and the column helpers, and not read objects
// that another file initializes at run time.
static const RegistrarTabela registroLctoCtbLeitura{LctoCtbLeitura()};
static const RegistrarTabela registroImplSaldoCtbLeitura{ImplSaldoCtbLeitura()};
static const RegistrarTabela registroZeramentoCtbMoeda{ZeramentoCtbMoeda()};
static const RegistrarTabela registroCalcPlanoEspecLeitura{CalcPlanoEspecLeitura()};
static const RegistrarTabela registroPlanoEspecIdiomaLeitura{PlanoEspecIdiomaLeitura()};

} // namespace fw
