// Stand-in lookup of the suite's users. Reached by class name.

#include "framework/dm/RegistrarCadastro.h"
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
    .tabelaPropria = false,
    .menus = {irmaos::MenuConsulta(irmaos::MenuCadastro("Usuários", "Usuários", 10))},
};

} // namespace

static const RegistrarCadastro<TnDCClientDataSet> regUsuario{"TNurexDCUsuario", kDeclConsultaUsuario};
static const RegistroLigacao ligacaoUsuario{
    "CODIGOUSUARIO", {.classeConsulta = "TNurexDCUsuario", .camposChave = "CodigoUsuario"}};

} // namespace fw
