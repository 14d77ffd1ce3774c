// The functional-currency options of the establishments, and the least of the counterpart elimination
// values and of the currencies that the framework's accounting services read.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// Per establishment, the periods in which it also keeps its books in a functional currency: from
// DATAINICIAL on and, while DATAFINAL is empty, with no end. The option screen keeps them consecutive.
TabelaDef OpcaoMoedaFuncional() {
    return {.nome = "OPCAOMOEDAFUNCIONAL",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("DATAINICIAL", TipoColuna::Date),
                        ColunaTabela("DATAFINAL", TipoColuna::Date),
                        // Required by the screen; readers treat a row without it as no option.
                        ColunaTabela("CODIGOMOEDA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAINICIAL"}};
}

// The currency's symbol, shown in the captions of functional-currency values.
TabelaDef MoedaSimbolo() {
    return {.nome = "MOEDA",
            .colunas = {Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint), Texto("SIMBOLOMOEDA", 10)},
            .chavePrimaria = {"CODIGOMOEDA"},
            .dono = false};
}

TabelaDef ValorEliminadoEmpContraparte() {
    return {.nome = "VALORELIMINADOEMPCONTRAPARTE",
            .colunas = {Obrigatoria("SEQUENCIA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPLANOGRUPOEMP", TipoColuna::Smallint),
                        Obrigatoria("EMPRESACONTRAPARTE", TipoColuna::Smallint),
                        Obrigatoria("CONTACONTRAPARTE", TipoColuna::Bigint),
                        ColunaTabela("VALORELIMINADO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"SEQUENCIA", "CODIGOPLANOGRUPOEMP", "EMPRESACONTRAPARTE", "CONTACONTRAPARTE"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroOpcaoMoedaFuncional{OpcaoMoedaFuncional()};
static const RegistrarTabela registroMoedaSimbolo{MoedaSimbolo()};
static const RegistrarTabela registroValorEliminadoEmpContraparte{ValorEliminadoEmpContraparte()};

} // namespace fw
