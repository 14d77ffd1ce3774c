// The users of the suite.

#include "framework/siblings/DefinicaoColunas.h"

namespace fw {
namespace {

using irmaos::ColunaTabela;
using irmaos::Obrigatoria;
using irmaos::Texto;

// NOMEUSUARIO is the login. SENHAHASH holds the argon2id text of SenhaUsuario.h, never
// the password.
TabelaDef TabelaUsuario() {
    return {.nome = "USUARIO",
            .colunas = {Obrigatoria("CODIGOUSUARIO", TipoColuna::Smallint),
                        Obrigatoria("NOMEUSUARIO", TipoColuna::Texto, 30), Texto("SENHAHASH", 200),
                        ColunaTabela("ADMINISTRADOR", TipoColuna::Boolean),
                        ColunaTabela("ISENTO", TipoColuna::Boolean)},
            .chavePrimaria = {"CODIGOUSUARIO"},
            .indices = {{.nome = "IX_USUARIO_NOMEUSUARIO", .colunas = {"NOMEUSUARIO"}, .unico = true}}};
}

// The companies a user who is neither administrator nor exempt may see.
TabelaDef UsuarioEmpresa() {
    return {.nome = "USUARIOEMPRESA",
            .colunas = {Obrigatoria("CODIGOUSUARIO", TipoColuna::Smallint),
                        Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint)},
            .chavePrimaria = {"CODIGOUSUARIO", "CODIGOEMPRESA"}};
}

// Rights granted by name; an installation without rows here controls no rights.
TabelaDef UsuarioDireito() {
    return {.nome = "USUARIODIREITO",
            .colunas = {Obrigatoria("CODIGOUSUARIO", TipoColuna::Smallint),
                        Obrigatoria("NOMEDIREITO", TipoColuna::Texto, 100)},
            .chavePrimaria = {"CODIGOUSUARIO", "NOMEDIREITO"}};
}

} // namespace

static const RegistrarTabela registroUsuario{TabelaUsuario()};
static const RegistrarTabela registroUsuarioEmpresa{UsuarioEmpresa()};
static const RegistrarTabela registroUsuarioDireito{UsuarioDireito()};

} // namespace fw
