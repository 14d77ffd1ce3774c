// The languages descriptions are translated to and, per language, the translation of Portuguese terms.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Obrigatoria;

// CODIGOIDIOMA alone is the key, so a language code stands for one description.
TabelaDef Idioma() {
    return {.nome = "IDIOMA",
            .colunas = {Obrigatoria("CODIGOIDIOMA", TipoColuna::Smallint),
                        Obrigatoria("DESCRIDIOMA", TipoColuna::Texto, 50)},
            .chavePrimaria = {"CODIGOIDIOMA"}};
}

// The key joins language and original term, so a term has at most one translation per language,
// while the same term may recur under other codes.
TabelaDef IdiomaOrtografia() {
    return {.nome = "IDIOMAORTOGRAFIA",
            .colunas = {Obrigatoria("CODIGOIDIOMA", TipoColuna::Smallint),
                        Obrigatoria("TERMOORIGINAL", TipoColuna::Texto, 70),
                        Obrigatoria("TERMOTRADUZIDO", TipoColuna::Texto, 70)},
            .chavePrimaria = {"CODIGOIDIOMA", "TERMOORIGINAL"}};
}

} // namespace

// Both registrations run during static initialisation, in the order written here.
static const RegistrarTabela registroIdioma{Idioma()};
static const RegistrarTabela registroIdiomaOrtografia{IdiomaOrtografia()};

} // namespace fw
