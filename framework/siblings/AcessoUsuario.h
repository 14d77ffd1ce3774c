#pragma once
// Who may use the installation and what they may see: login with the password hash of USUARIO, the rights
// granted in USUARIODIREITO and the companies in USUARIOEMPRESA. Administrators and exempt users see every
// company.

#include "framework/db/Conexao.h"
#include "framework/session/Usuario.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Sessao;

class EUsuarioNaoEncontrado : public ENError {
public:
    explicit EUsuarioNaoEncontrado(std::string_view login);
};

std::optional<Usuario> AcharUsuario(Conexao& con, std::string_view login);
// The user when the password matches; a missing user costs the same hash work, so the answer's delay does
// not tell which logins exist.
std::optional<Usuario> AutenticarUsuario(Conexao& con, std::string_view login, std::string_view senha);

// Puts the user in the session with its rights and, unless it sees every company, the companies listed for
// it in USUARIOEMPRESA: the session controls rights when USUARIODIREITO has any row, and then grants the
// user's. Raises EUsuarioNaoEncontrado.
void CarregarUsuario(Sessao& sessao, std::string_view login);

// Whether the session's user may see the company (which must exist).
bool EmpresaPermitida(Sessao& sessao, std::int64_t empresa);
// The companies the session's user may see, by code.
std::vector<std::int64_t> EmpresasPermitidas(Sessao& sessao);

struct NovoUsuario {
    std::string login;
    std::string senha;
    bool administrador = false;
    std::vector<std::int64_t> empresas; // only for a user who is not an administrator
};
// Raises ENError when the login is empty, too long or taken, or a company does not exist.
Usuario CriarUsuario(Conexao& con, const NovoUsuario& novo);
// Raises EUsuarioNaoEncontrado.
void TrocarSenha(Conexao& con, std::string_view login, std::string_view senha);
// Whether USUARIO has no row: the first start then creates the administrator.
bool SemUsuarios(Conexao& con);

} // namespace fw
