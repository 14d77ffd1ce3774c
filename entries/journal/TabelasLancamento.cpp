// The journal entries as the balance triggers, the rebuilds and the engine read them, and their cost-centre
// split; the journal-entry screens own and complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef LctoCtb() {
    return {
        .nome = "LCTOCTB",
        .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                    Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                    Coluna("CODIGOLCTOPROG", TipoColuna::Smallint),
                    Coluna("CODIGOESTAB", TipoColuna::Smallint),
                    Coluna("CODIGOLOTECTB", TipoColuna::Integer),
                    Coluna("DATALCTOCTB", TipoColuna::Date),
                    Texto("TIPOLANCAMENTO", 2),
                    Texto("NUMERODCTO", 20),
                    Texto("CODIGOORIGLCTOCTB", 2),
                    Coluna("CONTACTBDEB", TipoColuna::Bigint),
                    Coluna("CONTACTBCRED", TipoColuna::Bigint),
                    Coluna("CODIGOHISTCTB", TipoColuna::Integer),
                    Texto("COMPLHIST", 300),
                    Coluna("CODIGOMOEDA", TipoColuna::Smallint),
                    Coluna("COTACAOMOEDA", TipoColuna::Decimal, 18, 8),
                    Coluna("VALORLCTOMOEDA", TipoColuna::Decimal, 18, 2),
                    Coluna("VALORLCTOCTB", TipoColuna::Decimal, 18, 2),
                    Texto("LCTOCONCILDEB", 1),
                    Texto("LCTOCONCILCRED", 1),
                    Coluna("CODIGOUSUARIO", TipoColuna::Smallint),
                    Coluna("DATAHORALCTOCTB", TipoColuna::DateTime),
                    Texto("CHAVEORIGEM", 25),
                    Coluna("ORIGEMDADO", TipoColuna::Smallint),
                    Coluna("TRANSCTB", TipoColuna::Bigint),
                    Coluna("CODIGOESTABORI", TipoColuna::Smallint),
                    Coluna("IDKAF", TipoColuna::Integer),
                    Texto("DESCRCONTACTBDEB", 50),
                    Texto("DESCRCONTACTBCRED", 50)},
        .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
        .indices = {{.nome = "IX_LCTOCTB_DEB", .colunas = {"CODIGOEMPRESA", "CONTACTBDEB"}},
                    {.nome = "IX_LCTOCTB_CRED", .colunas = {"CODIGOEMPRESA", "CONTACTBCRED"}},
                    // Period reads and rebuilds go by company and date; transactions by their number.
                    {.nome = "IX_LCTOCTB_DATA", .colunas = {"CODIGOEMPRESA", "DATALCTOCTB"}},
                    {.nome = "IX_LCTOCTB_TRANS", .colunas = {"CODIGOEMPRESA", "DATALCTOCTB", "TRANSCTB"}}},
        .dono = false};
}

TabelaDef LctoGer() {
    return {.nome = "LCTOGER",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        Obrigatoria("CODIGOCENTROCUSTO", TipoColuna::Integer),
                        Coluna("VALORLCTOGER", TipoColuna::Decimal, 18, 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB", "CODIGOCENTROCUSTO"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroLctoCtb{LctoCtb()};
static const RegistrarTabela registroLctoGer{LctoGer()};

} // namespace fw
