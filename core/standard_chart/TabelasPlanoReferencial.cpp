// The referential charts (the fixed charts the own charts are mapped to), their accounts, the charts each
// company uses, the company accounts' links to them and the natures of correlated sub-accounts.

#include "framework/db/LinhasPadrao.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// Parent of PLANOREFERCONTAS, whose foreign key points at CODIGOPLANOREFER; the two columns have
// to keep the same type.
TabelaDef PlanoReferencial() {
    return {.nome = "PLANOREFERENCIAL",
            .colunas = {Obrigatoria("CODIGOPLANOREFER", TipoColuna::Integer), Texto("DESCRPLANOREFER", 50),
                        Texto("MASCCLASSIF", 30), ColunaTabela("TIPOPLANODECONTAS", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOPLANOREFER"}};
}

// The chart code is part of the key, so account numbers need to be unique only inside one chart:
// (1, 100) and (2, 100) are different accounts. The chart row has to exist before its accounts can
// be inserted.
TabelaDef PlanoReferContas() {
    return {.nome = "PLANOREFERCONTAS",
            .colunas = {Obrigatoria("CODIGOPLANOREFER", TipoColuna::Integer),
                        Obrigatoria("CODIGOCONTA", TipoColuna::Bigint), Texto("CLASSIFCONTAREFER", 30),
                        Texto("DESCRCONTA", 100), ColunaTabela("DATAINICIAL", TipoColuna::Date),
                        ColunaTabela("DATAFINAL", TipoColuna::Date),
                        ColunaTabela("TIPOCONTA", TipoColuna::Smallint), Texto("CLASSIFCONTA", 30)},
            .chavePrimaria = {"CODIGOPLANOREFER", "CODIGOCONTA"},
            .chavesEstrangeiras = {{.nome = "FK_PLANOREFERCONTAS_PLANO",
                                    .colunas = {"CODIGOPLANOREFER"},
                                    .tabelaRef = "PLANOREFERENCIAL"}}};
}

// Keyed by the pair, so a company can use several charts, such as (5, 1) and (5, 2), while a
// second (5, 1) is refused.
TabelaDef CfgEmpresaCtbPlRefer() {
    return {.nome = "CFGEMPRESACTBPLREFER",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPLANOREFER", TipoColuna::Integer)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOPLANOREFER"}};
}

// All four columns form the key, so one company account can link to several charts and to several
// accounts of the same chart. For the accounts a company takes from its standard,
// TVornAtualizarContasEmpresa deletes these rows and copies the standard's links again, so a link
// entered by hand on such an account lasts until the next update.
TabelaDef PlanoEspecPlanoRefer() {
    return {.nome = "PLANOESPECPLANOREFER",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOPLANOREFER", TipoColuna::Integer),
                        Obrigatoria("CODIGOCONTA", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGOPLANOREFER", "CODIGOCONTA"}};
}

// The natures a correlated sub-account can have; the company-chart registers fill it.
TabelaDef PlanoSubContaNatur() {
    // The key is two characters of text, not a number, which keeps the leading zero of codes such
    // as 01.
    return {.nome = "PLANOSUBCONTANATUR",
            .colunas = {Obrigatoria("NATUREZA", TipoColuna::Texto, 2), Texto("DESCRICAO", 100)},
            .chavePrimaria = {"NATUREZA"},
            .dono = false};
}

} // namespace

// These statics register the tables during static initialisation, in the order written here, so
// the chart precedes the accounts that refer to it.
static const RegistrarTabela registroPlanoReferencial{PlanoReferencial()};
static const RegistrarTabela registroPlanoReferContas{PlanoReferContas()};
static const RegistrarTabela registroCfgEmpresaCtbPlRefer{CfgEmpresaCtbPlRefer()};
static const RegistrarTabela registroPlanoEspecPlanoRefer{PlanoEspecPlanoRefer()};
static const RegistrarTabela registroPlanoSubContaNatur{PlanoSubContaNatur()};
// The official natures: a sub-account names one of them in every database.
static const RegistrarLinhasPadrao linhasPlanoSubContaNatur{
    {.tabela = "PLANOSUBCONTANATUR",
     .colunas = {"NATUREZA", "DESCRICAO"},
     .linhas = {{"01", "Subconta de ajuste"}, {"02", "Subconta de depreciação"}}}};

} // namespace fw
