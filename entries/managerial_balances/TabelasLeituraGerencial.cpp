// The least of the cost-centre tables the managerial lines read that the cost-centre library owns: each
// cost centre's kind and description, and the accounts' automatic distributions.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef CentroCustoLeituraGerencial() {
    return {.nome = "CENTROCUSTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        ColunaTabela("TIPOCENTROCUSTO", TipoColuna::Smallint), Texto("DESCRCENTROCUSTO", 50)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
            .dono = false};
}

TabelaDef RatCentroCustoLeituraGerencial() {
    return {.nome = "RATCENTROCUSTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint),
                        ColunaTabela("PERCRATEIO", TipoColuna::Decimal, 15, 8)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOCENTROCUSTO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroCentroCustoLeituraGerencial{CentroCustoLeituraGerencial()};
static const RegistrarTabela registroRatCentroCustoLeituraGerencial{RatCentroCustoLeituraGerencial()};

} // namespace fw
