// The least of the cost centres, of the accounts taking a distribution and of their relation with the company
// chart's accounts that the account lookups read; the cost-centre screens complete them.

#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef CentroCusto() {
    return {.nome = "CENTROCUSTO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint), Texto("CLASSIFCENTROCUSTO", 30),
                        ColunaTabela("TIPOCENTROCUSTO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOCENTROCUSTO"},
            .dono = false};
}

// The accounts whose subordinates take a managerial distribution, read by the split rules.
TabelaDef PlEspecCenCus() {
    return {.nome = "PLESPECCENCUS",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
            .dono = false};
}

// Which cost centres go with which accounts; a synthetic account or cost centre stands for those below it.
TabelaDef PlEspecCenCusRelac() {
    return {.nome = "PLESPECCENCUSRELAC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOCENTROCUSTO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroCentroCusto{CentroCusto()};
static const RegistrarTabela registroPlEspecCenCusRelac{PlEspecCenCusRelac()};
static const RegistrarTabela registroPlEspecCenCus{PlEspecCenCus()};

// A relation between an account and a cost centre belongs to both.
static const RegistrarUso usoPlEspecCenCusRelacConta{{.tipo = "CONTACTB",
                                                      .tabela = "PLESPECCENCUSRELAC",
                                                      .colunas = "CODIGOEMPRESA;CONTACTB",
                                                      .acao = AcaoUso::Excluir}};
static const RegistrarUso usoPlEspecCenCusRelacCentro{{.tipo = "CODIGOCENTROCUSTO",
                                                       .tabela = "PLESPECCENCUSRELAC",
                                                       .colunas = "CODIGOEMPRESA;CODIGOCENTROCUSTO",
                                                       .acao = AcaoUso::Excluir}};

} // namespace fw
