// Tables that hang on the company chart: calculated accounts, the complete description of an account and
// the account-to-DRE links saved per DRE plan.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;

// A calculated account's components go with it; a component still in use keeps its account.
TabelaDef CalcPlanoEspec() {
    return {.nome = "CALCPLANOESPEC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CONTACTBCALC", TipoColuna::Bigint),
                        Obrigatoria("OPERACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CONTACTBCALC"},
            .chavesEstrangeiras = {{.nome = "FK_CALCPLANOESPEC_CONTA",
                                    .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                                    .tabelaRef = "PLANOESPEC",
                                    .cascata = true},
                                   {.nome = "FK_CALCPLANOESPEC_CALC",
                                    .colunas = {"CODIGOEMPRESA", "CONTACTBCALC"},
                                    .tabelaRef = "PLANOESPEC"}}};
}

TabelaDef PlanoEspecDescr() {
    return {.nome = "PLANOESPECDESCR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        ColunaTabela("DESCRCOMPLCONTA", TipoColuna::Memo)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB"},
            .chavesEstrangeiras = {{.nome = "FK_PLANOESPECDESCR_CONTA",
                                    .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                                    .tabelaRef = "PLANOESPEC",
                                    .cascata = true}}};
}

// The DRE line each account had under a DRE plan, kept to be restored when the company returns to it.
TabelaDef PlanoEspecPlanoDre() {
    return {.nome = "PLANOESPECPLANODRE",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        ColunaTabela("CONTADRE", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CONTACTB", "CODIGODRE"}};
}

} // namespace

static const RegistrarTabela registroCalcPlanoEspec{CalcPlanoEspec()};
static const RegistrarTabela registroPlanoEspecDescr{PlanoEspecDescr()};
static const RegistrarTabela registroPlanoEspecPlanoDre{PlanoEspecPlanoDre()};

} // namespace fw
