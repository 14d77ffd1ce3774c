#include "framework/siblings/AcessoUsuario.h"

#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/SenhaUsuario.h"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr std::size_t kTamanhoLogin = 30;

bool Marcado(const Variant& v) {
    return !v.IsNull() && v.AsBool();
}

struct UsuarioArmazenado {
    Usuario usuario;
    std::string hash;
};

std::optional<UsuarioArmazenado> LerUsuario(Conexao& con, std::string_view login) {
    const auto rs =
        ExecutarSQLRO(con,
                      "SELECT CODIGOUSUARIO, NOMEUSUARIO, ADMINISTRADOR, ISENTO, SENHAHASH FROM USUARIO "
                      "WHERE NOMEUSUARIO = :pLogin",
                      {Variant(std::string(login))});
    if (rs->IsEmpty()) return std::nullopt;
    UsuarioArmazenado u;
    u.usuario.codigo = rs->Valor(0, 0).AsInt64();
    u.usuario.nome = rs->Valor(0, 1).AsString();
    u.usuario.administrador = Marcado(rs->Valor(0, 2));
    u.usuario.isento = Marcado(rs->Valor(0, 3));
    if (!rs->Valor(0, 4).IsNull()) u.hash = rs->Valor(0, 4).AsString();
    return u;
}

bool VeTodasEmpresas(const Usuario& u) {
    return u.administrador || u.isento;
}

void ConferirLogin(std::string_view login) {
    if (login.empty()) throw ENError("Informe o login do usuário");
    if (login.size() > kTamanhoLogin)
        throw ENError(fmt::format("O login tem no máximo {} caracteres", kTamanhoLogin));
}

} // namespace

EUsuarioNaoEncontrado::EUsuarioNaoEncontrado(std::string_view login)
    : ENError(fmt::format("Usuário não encontrado: {}", login)) {}

std::optional<Usuario> AcharUsuario(Conexao& con, std::string_view login) {
    auto u = LerUsuario(con, login);
    if (!u) return std::nullopt;
    return u->usuario;
}

std::optional<Usuario> AutenticarUsuario(Conexao& con, std::string_view login, std::string_view senha) {
    // Made once: checking against it takes as long as checking a real user's hash.
    static const std::string hashFicticio = GerarHashSenha(GerarSenhaAleatoria());
    const auto u = LerUsuario(con, login);
    const bool confere = ConferirSenha(senha, u && !u->hash.empty() ? u->hash : hashFicticio);
    if (!u || u->hash.empty() || !confere) return std::nullopt;
    return u->usuario;
}

void CarregarUsuario(Sessao& sessao, std::string_view login) {
    auto u = AcharUsuario(sessao.GetConexao(), login);
    if (!u) throw EUsuarioNaoEncontrado(login);
    if (!VeTodasEmpresas(*u)) {
        // Read once: every fetch, write and parameter of the session is checked against this set.
        const auto empresas = ExecutarSQLRO(
            sessao.GetConexao(), "SELECT CODIGOEMPRESA FROM USUARIOEMPRESA WHERE CODIGOUSUARIO = :pUsuario",
            {Variant(u->codigo)});
        u->empresas.emplace();
        for (const auto& linha : empresas->Linhas())
            u->empresas->insert(linha[0].AsInt64());
    }
    sessao.GetUsuario() = *u;
    auto& direitos = sessao.Direitos();
    TnDMSQLDataSet sql(sessao.GetConexao());
    direitos.SetControlaDireitos(sql.PegarTemRegistro("USUARIODIREITO", "CODIGOUSUARIO"));
    const auto rs = ExecutarSQLRO(sessao.GetConexao(),
                                  "SELECT NOMEDIREITO FROM USUARIODIREITO WHERE CODIGOUSUARIO = :pUsuario",
                                  {Variant(u->codigo)});
    for (const auto& linha : rs->Linhas())
        direitos.Conceder(linha[0].AsString());
}

bool EmpresaPermitida(Sessao& sessao, std::int64_t empresa) {
    TnDMSQLDataSet sql(sessao.GetConexao());
    if (!sql.PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa", {Variant(empresa)}))
        return false;
    const auto& u = sessao.GetUsuario();
    if (VeTodasEmpresas(u)) return true;
    return sql.PegarTemRegistro("USUARIOEMPRESA", "CODIGOEMPRESA",
                                "CODIGOUSUARIO = :pUsuario AND CODIGOEMPRESA = :pEmpresa",
                                {Variant(u.codigo), Variant(empresa)});
}

std::vector<std::int64_t> EmpresasPermitidas(Sessao& sessao) {
    const auto& u = sessao.GetUsuario();
    const auto rs =
        VeTodasEmpresas(u)
            ? ExecutarSQLRO(sessao.GetConexao(), "SELECT CODIGOEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA")
            : ExecutarSQLRO(sessao.GetConexao(),
                            "SELECT E.CODIGOEMPRESA FROM EMPRESA E JOIN USUARIOEMPRESA U "
                            "ON U.CODIGOEMPRESA = E.CODIGOEMPRESA WHERE U.CODIGOUSUARIO = :pUsuario "
                            "ORDER BY E.CODIGOEMPRESA",
                            {Variant(u.codigo)});
    std::vector<std::int64_t> empresas;
    for (const auto& linha : rs->Linhas())
        empresas.push_back(linha[0].AsInt64());
    return empresas;
}

Usuario CriarUsuario(Conexao& con, const NovoUsuario& novo) {
    ConferirLogin(novo.login);
    if (novo.senha.empty()) throw ENError("Informe a senha do usuário");
    TnDMSQLDataSet sql(con);
    Transacao transacao(con);
    if (sql.PegarTemRegistro("USUARIO", "CODIGOUSUARIO", "NOMEUSUARIO = :pLogin", {Variant(novo.login)}))
        throw ENError(fmt::format("Já existe o usuário {}", novo.login));
    Usuario u{.codigo = sql.PegarProximoCodigo("USUARIO", "CODIGOUSUARIO"),
              .nome = novo.login,
              .administrador = novo.administrador};
    ExecutarSQLDireto(con,
                      "INSERT INTO USUARIO (CODIGOUSUARIO, NOMEUSUARIO, SENHAHASH, ADMINISTRADOR, ISENTO) "
                      "VALUES (:pCodigo, :pLogin, :pHash, :pAdministrador, :pIsento)",
                      {Variant(u.codigo), Variant(u.nome), Variant(GerarHashSenha(novo.senha)),
                       Variant(u.administrador), Variant(false)});
    for (const auto empresa : novo.empresas) {
        if (!sql.PegarTemRegistro("EMPRESA", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                  {Variant(empresa)}))
            throw ENError(fmt::format("Empresa não encontrada: {}", empresa));
        ExecutarSQLDireto(
            con, "INSERT INTO USUARIOEMPRESA (CODIGOUSUARIO, CODIGOEMPRESA) VALUES (:pUsuario, :pEmpresa)",
            {Variant(u.codigo), Variant(empresa)});
    }
    transacao.Confirmar();
    return u;
}

void TrocarSenha(Conexao& con, std::string_view login, std::string_view senha) {
    if (senha.empty()) throw ENError("Informe a senha do usuário");
    TnDMSQLDataSet sql(con);
    if (sql.UpDateValorCampo("USUARIO", "SENHAHASH", Variant(GerarHashSenha(senha)), "NOMEUSUARIO = :pLogin",
                             {Variant(std::string(login))}) == 0)
        throw EUsuarioNaoEncontrado(login);
}

bool SemUsuarios(Conexao& con) {
    return !TnDMSQLDataSet(con).PegarTemRegistro("USUARIO", "CODIGOUSUARIO");
}

} // namespace fw
