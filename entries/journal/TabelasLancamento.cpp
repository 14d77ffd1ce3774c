// The least of the journal entries and their cost-centre split that the charts and configurations read;
// the journal-entry screens complete them.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef LctoCtb() {
    return {.nome = "LCTOCTB",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint),
                        Coluna("CODIGOESTAB", TipoColuna::Smallint), Coluna("DATALCTOCTB", TipoColuna::Date),
                        Coluna("CONTACTBDEB", TipoColuna::Bigint), Coluna("CONTACTBCRED", TipoColuna::Bigint),
                        Coluna("VALORLCTOCTB", TipoColuna::Decimal, 18, 2),
                        Coluna("CODIGOHISTCTB", TipoColuna::Integer), Texto("COMPLHIST", 250),
                        Coluna("CODIGOLOTECTB", TipoColuna::Integer), Texto("TIPOLANCAMENTO", 2)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"},
            .indices = {{.nome = "IX_LCTOCTB_DEB", .colunas = {"CODIGOEMPRESA", "CONTACTBDEB"}},
                        {.nome = "IX_LCTOCTB_CRED", .colunas = {"CODIGOEMPRESA", "CONTACTBCRED"}}},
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
