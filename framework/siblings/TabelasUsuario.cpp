// The users of the suite.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::Coluna;
using irmaos::Obrigatoria;
using irmaos::Texto;

// NOMEUSUARIO is the login. SENHAHASH holds "pbkdf2_sha256$iterations$salt$hash" (SenhaUsuario.h), never
// the password.
TabelaDef Usuario() {
    return {.nome = "USUARIO",
            .colunas = {Obrigatoria("CODIGOUSUARIO", TipoColuna::Smallint),
                        Obrigatoria("NOMEUSUARIO", TipoColuna::Texto, 30), Texto("SENHAHASH", 200),
                        Coluna("ADMINISTRADOR", TipoColuna::Boolean), Coluna("ISENTO", TipoColuna::Boolean)},
            .chavePrimaria = {"CODIGOUSUARIO"},
            .indices = {{.nome = "IX_USUARIO_NOMEUSUARIO", .colunas = {"NOMEUSUARIO"}, .unico = true}}};
}

} // namespace

static const RegistrarTabela registroUsuario{Usuario()};

} // namespace fw
