// The least of the statement plans and their lines that the charts and the statement generator read (plan
// masks, line types and attributes, calculation items, translations, IFRS values, lookups); the statement
// screens complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef CfgDre() {
    return {.nome = "CFGDRE",
            .colunas = {Obrigatoria("CODIGODRE", TipoColuna::Smallint), Texto("DESCRDRE", 50),
                        Texto("MASCCLASSIFDRE", 30), ColunaTabela("TIPODEMONSTRACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGODRE"},
            .dono = false};
}

// A line: 1 normal, 2 result, 3 formula, 4 net result, 5 grouped result (TIPOCONTADRE).
TabelaDef Dre() {
    return {
        .nome = "DRE",
        .colunas = {Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                    Obrigatoria("CONTADRE", TipoColuna::Bigint),
                    ColunaTabela("TIPOCLASSIFDRE", TipoColuna::Smallint), Texto("CLASSIFCONTADRE", 30),
                    Texto("DESCRCONTADRE", 105), ColunaTabela("TIPOCONTADRE", TipoColuna::Smallint),
                    Texto("FORMULACONTADRE", 4000), ColunaTabela("NATUREZACONTADRE", TipoColuna::Smallint),
                    ColunaTabela("TIPOSALDOCONTACTB", TipoColuna::Smallint),
                    ColunaTabela("IMPRIMIRCONTADRE", TipoColuna::Smallint),
                    ColunaTabela("CALCULARCONTADRE", TipoColuna::Smallint),
                    ColunaTabela("IMPCONTADREREGIME", TipoColuna::Smallint), Texto("CONTASPEDSUBTOTAL", 1),
                    Texto("SALDOANTERIOR", 1), ColunaTabela("CODIGOAGRUPADOR", TipoColuna::Integer)},
        .chavePrimaria = {"CODIGODRE", "CONTADRE"},
        .dono = false};
}

// The lines whose values enter a result line (types 2, 4, 5): OPERACAO 1 adds, any other value subtracts.
TabelaDef DreDetalhe() {
    return {.nome = "DREDETALHE",
            .colunas = {Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        Obrigatoria("CONTADRE", TipoColuna::Bigint),
                        Obrigatoria("CONTADRECALC", TipoColuna::Bigint),
                        ColunaTabela("OPERACAO", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGODRE", "CONTADRE", "CONTADRECALC"},
            .dono = false};
}

TabelaDef DreIdioma() {
    return {.nome = "DREIDIOMA",
            .colunas = {Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        Obrigatoria("CONTADRE", TipoColuna::Bigint),
                        Obrigatoria("CODIGOIDIOMA", TipoColuna::Integer), Texto("DESCRCONTADRE", 105)},
            .chavePrimaria = {"CODIGODRE", "CONTADRE", "CODIGOIDIOMA"},
            .dono = false};
}

// The value a company states for a line at a date under IFRS.
TabelaDef DreIfrsValor() {
    return {.nome = "DREIFRSVALOR",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Integer),
                        Obrigatoria("CODIGODRE", TipoColuna::Smallint),
                        Obrigatoria("CONTADRE", TipoColuna::Bigint), Obrigatoria("DATA", TipoColuna::Date),
                        ColunaTabela("VALOR", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGODRE", "CONTADRE", "DATA"},
            .dono = false};
}

TabelaDef CfgDescAglutinacao() {
    return {
        .nome = "CFGDESCAGLUTINACAO",
        .colunas = {Obrigatoria("CODIGOAGRUPADOR", TipoColuna::Integer), Texto("DESCRICAOAGRUPADOR", 100)},
        .chavePrimaria = {"CODIGOAGRUPADOR"},
        .dono = false};
}

} // namespace

static const RegistrarTabela registroCfgDre{CfgDre()};
static const RegistrarTabela registroDre{Dre()};
static const RegistrarTabela registroDreDetalhe{DreDetalhe()};
static const RegistrarTabela registroDreIdioma{DreIdioma()};
static const RegistrarTabela registroDreIfrsValor{DreIfrsValor()};
static const RegistrarTabela registroCfgDescAglutinacao{CfgDescAglutinacao()};

} // namespace fw
