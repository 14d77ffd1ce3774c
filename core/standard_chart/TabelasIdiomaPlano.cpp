// The language descriptions of the group-of-companies charts, written only by the language screens, and the
// least of the language register that the language screens read.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;
using irmaos::Texto;

TabelaDef PlanoGrupoEmpresaIdioma() {
    return {.nome = "PLANOGRUPOEMPRESAIDIOMA",
            .colunas = {Obrigatoria("CODIGOPLANOGRUPOEMP", TipoColuna::Smallint),
                        Obrigatoria("CODIGOCONTAGRUPOEMP", TipoColuna::Bigint),
                        Obrigatoria("CODIGOIDIOMA", TipoColuna::Integer),
                        Obrigatoria("DESCRCONTA", TipoColuna::Texto, 50)},
            .chavePrimaria = {"CODIGOPLANOGRUPOEMP", "CODIGOCONTAGRUPOEMP", "CODIGOIDIOMA"}};
}

TabelaDef IdiomaLeituraPlano() {
    return {.nome = "IDIOMA",
            .colunas = {Obrigatoria("CODIGOIDIOMA", TipoColuna::Smallint), Texto("DESCRIDIOMA", 50)},
            .chavePrimaria = {"CODIGOIDIOMA"},
            .dono = false};
}

} // namespace

static const RegistrarTabela registroPlanoGrupoEmpresaIdioma{PlanoGrupoEmpresaIdioma()};
static const RegistrarTabela registroIdiomaLeituraPlano{IdiomaLeituraPlano()};

} // namespace fw
