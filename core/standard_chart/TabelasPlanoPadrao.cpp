// Tables of the standard charts: the accounts (the columns the company chart and its configurations read;
// the standard chart screen completes them), their calculated accounts and the standard accounts each
// company declines. Also the least of the company tables this library writes or reads.

#include "framework/siblings/DefinicaoColunas.h"

#include <string>

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef PlanoPadrao() {
    TabelaDef t{.nome = "PLANOPADRAO", .chavePrimaria = {"CODIGOPADRAO", "CONTACTB"}};
    t.colunas = {
        Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint), Obrigatoria("CONTACTB", TipoColuna::Bigint),
        Obrigatoria("TIPOCONTA", TipoColuna::Smallint),    Obrigatoria("CLASSIFCONTA", TipoColuna::Texto, 30),
        Obrigatoria("DESCRCONTA", TipoColuna::Texto, 50),  Texto("APELIDOCONTA", 30),
        Coluna("TIPOCONTACALC", TipoColuna::Smallint),     Coluna("NATURSALDO", TipoColuna::Smallint)};
    for (const char* s : {"DRE", "DRA", "DOAR", "DVA", "DFCD", "DFCI", "DLPA"}) {
        t.colunas.push_back(Coluna(std::string("CODIGO") + s, TipoColuna::Smallint));
        t.colunas.push_back(Coluna(std::string("CONTA") + s, TipoColuna::Bigint));
    }
    t.indices = {{.nome = "IX_PLANOPADRAO_CLASSIF", .colunas = {"CODIGOPADRAO", "CLASSIFCONTA"}}};
    return t;
}

// Components of a calculated standard account: each is added (1) or subtracted (2).
TabelaDef CalcPlanoPadrao() {
    return {.nome = "CALCPLANOPADRAO",
            .colunas = {Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CONTACTBCALC", TipoColuna::Bigint),
                        Obrigatoria("OPERACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOPADRAO", "CONTACTB", "CONTACTBCALC"}};
}

// Standard accounts a company does not use.
TabelaDef ContaExcluida() {
    return {.nome = "CONTAEXCLUIDA",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOPADRAO", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOPADRAO", "CONTACTB"}};
}

// The company chart's link to the accounts of its previous chart, written when an account is reclassified.
TabelaDef PlanoEspecPlanoAnterior() {
    return {.nome = "PLANOESPECPLANOANTERIOR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("SEQUENCIA", TipoColuna::Integer), Texto("CLASSIFCONTAANTERIOR", 30),
                        Coluna("CONTACTBANTERIOR", TipoColuna::Bigint), Texto("DESCRCONTAANTERIOR", 100),
                        Coluna("DATASALDO", TipoColuna::Date), Coluna("NATURSALDO", TipoColuna::Smallint),
                        Coluna("VALORSALDO", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "SEQUENCIA"},
            .dono = false};
}

// The company's closing configuration: its counterpart account may not be deactivated.
TabelaDef CfgZeramentoCtb() {
    return {.nome = "CFGZERAMENTOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Coluna("CONTACTBCONPART", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroPlanoPadrao{PlanoPadrao()};
static const RegistrarTabela registroCalcPlanoPadrao{CalcPlanoPadrao()};
static const RegistrarTabela registroContaExcluida{ContaExcluida()};
static const RegistrarTabela registroPlanoEspecPlanoAnterior{PlanoEspecPlanoAnterior()};
static const RegistrarTabela registroCfgZeramentoCtb{CfgZeramentoCtb()};

} // namespace fw
