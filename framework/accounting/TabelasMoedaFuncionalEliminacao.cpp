// The least of the functional-currency options and of the counterpart elimination values that the
// framework's accounting services read; their registers complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;

TabelaDef OpcaoMoedaFuncional() {
    return {.nome = "OPCAOMOEDAFUNCIONAL",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("DATAINICIAL", TipoColuna::Date), Coluna("DATAFINAL", TipoColuna::Date),
                        Coluna("CODIGOMOEDA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "DATAINICIAL"},
            .dono = false};
}

TabelaDef ValorEliminadoEmpContraparte() {
    return {.nome = "VALORELIMINADOEMPCONTRAPARTE",
            .colunas = {Obrigatoria("SEQUENCIA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPLANOGRUPOEMP", TipoColuna::Smallint),
                        Obrigatoria("EMPRESACONTRAPARTE", TipoColuna::Smallint),
                        Obrigatoria("CONTACONTRAPARTE", TipoColuna::Bigint),
                        Coluna("VALORELIMINADO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"SEQUENCIA", "CODIGOPLANOGRUPOEMP", "EMPRESACONTRAPARTE", "CONTACONTRAPARTE"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroOpcaoMoedaFuncional{OpcaoMoedaFuncional()};
static const RegistrarTabela registroValorEliminadoEmpContraparte{ValorEliminadoEmpContraparte()};

} // namespace fw
