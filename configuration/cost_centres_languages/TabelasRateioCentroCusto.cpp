// Which accounts of a company are split over cost centres: the synthetic accounts whose analytic accounts
// must be distributed, and per analytic account the cost centres and percentages of its automatic split.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;

ChaveEstrangeiraDef ContaDoPlano(std::string nome) {
    return {.nome = std::move(nome),
            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
            .tabelaRef = "PLANOESPEC",
            .colunasRef = {"CODIGOEMPRESA", "CONTACTB"}};
}

TabelaDef PlEspecCenCus() {
    return {.nome = "PLESPECCENCUS",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
            .chavesEstrangeiras = {ContaDoPlano("FK_PLESPECCENCUS_CONTA")},
            .dono = true};
}

// The rows of one account add up to at most 100.
TabelaDef RatCentroCusto() {
    return {.nome = "RATCENTROCUSTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        Obrigatoria("PERCRATEIO", TipoColuna::Decimal, 15, 8)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOCENTROCUSTO"},
            .chavesEstrangeiras = {ContaDoPlano("FK_RATCENTROCUSTO_CONTA"),
                                   {.nome = "FK_RATCENTROCUSTO_CC",
                                    .colunas = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
                                    .tabelaRef = "CENTROCUSTO",
                                    .colunasRef = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"}}},
            .dono = true};
}

} // namespace

static const RegistrarTabela registroPlEspecCenCus{PlEspecCenCus()};
static const RegistrarTabela registroRatCentroCusto{RatCentroCusto()};

} // namespace fw
