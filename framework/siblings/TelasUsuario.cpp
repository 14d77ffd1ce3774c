#include "framework/siblings/TelasUsuario.h"

#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;

// SENHAHASH stays out of the query: a lookup has no use for it.
const DeclaracaoTela kDeclConsultaUsuario{
    .tabela = "USUARIO",
    .sql = "SELECT U.CODIGOUSUARIO, U.NOMEUSUARIO, U.ADMINISTRADOR, U.ISENTO FROM USUARIO U /*SELECAO*/ "
           "ORDER BY U.CODIGOUSUARIO",
    .alias = "U",
    .chave = "CODIGOUSUARIO",
    .campos = {irmaos::CampoDicionario("CODIGOUSUARIO"), irmaos::CampoTexto("NOMEUSUARIO", "Login", 30),
               Campo("ADMINISTRADOR", "Administrador", TipoCampo::Boolean),
               Campo("ISENTO", "Isento de Direitos", TipoCampo::Boolean)},
    .menu = irmaos::MenuConsulta(irmaos::MenuCadastro("Usuários", "Usuários", 10)),
};

} // namespace

TNurexDCUsuario::TNurexDCUsuario(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaUsuario) {}

static const RegistrarClasse<TNurexDCUsuario> regDCUsuario{
    "TNurexDCUsuario", "TnDCClientDataSet", AcoesDaTela(kDeclConsultaUsuario, "TNurexDCUsuario")};

} // namespace fw
