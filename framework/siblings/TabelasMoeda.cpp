// Currencies and their daily quotations.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

// Code 0 is the national currency. TIPOCOTACAO is the rule of RetornaDataValidaCotacao: 0 no quotation,
// 1 the day itself or the previous quoted day, 2 the last quoted day of the previous month.
TabelaDef Moeda() {
    return {.nome = "MOEDA",
            .colunas = {Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint),
                        Obrigatoria("NOMEMOEDA", TipoColuna::Texto, 40),
                        ColunaTabela("TIPOCOTACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOMOEDA"}};
}

// Reais per unit of the currency: VALORCOTACAO buying, VALORCOTACAOVENDA selling.
TabelaDef Cotacao() {
    return {
        .nome = "COTACAO",
        .colunas = {Obrigatoria("CODIGOMOEDA", TipoColuna::Smallint),
                    Obrigatoria("DATACOTACAO", TipoColuna::Date),
                    Obrigatoria("VALORCOTACAO", TipoColuna::Decimal, 18, 8),
                    ColunaTabela("VALORCOTACAOVENDA", TipoColuna::Decimal, 18, 8)},
        .chavePrimaria = {"CODIGOMOEDA", "DATACOTACAO"},
        // A currency with quotations cannot be deleted.
        .chavesEstrangeiras = {{.nome = "FKCOTACAOMOEDA", .colunas = {"CODIGOMOEDA"}, .tabelaRef = "MOEDA"}}};
}

} // namespace

static const RegistrarTabela registroMoeda{Moeda()};
static const RegistrarTabela registroCotacao{Cotacao()};

} // namespace fw
