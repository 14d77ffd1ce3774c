// Stand-in screens of the rural properties. Reached by class name.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;
using irmaos::CampoTexto;

const DeclaracaoTela kDeclImovelRural{
    .tabela = "IMOVEL",
    .chave = "CODIGOIMOVEL",
    .campos = {irmaos::CampoDicionario("CODIGOIMOVEL", "CODIGOIMOVELRURAL"),
               CampoTexto("NOMEIMOVEL", "Nome", 100), Campo("TIPOIMOVEL", "Tipo", TipoCampo::Smallint, 4),
               CampoTexto("CEP", "CEP", 10), CampoTexto("ENDERECO", "Endereço", 60),
               Campo("NUM", "Número", TipoCampo::Integer, 9), CampoTexto("COMPL", "Complemento", 50),
               CampoTexto("BAIRRO", "Bairro", 40), Campo("CODIGOMUNIC", "Município", TipoCampo::Smallint, 4),
               CampoTexto("SIGLAESTADO", "UF", 2), Campo("CADITR", "Cadastro no ITR", TipoCampo::Integer, 9),
               CampoTexto("INSCRESTADUAL", "Inscrição Estadual", 25),
               Campo("CADPREVID", "Cadastro na Previdência", TipoCampo::Largeint, 18),
               CampoTexto("CODIGOPAISISO", "País", 3), irmaos::CampoDicionario("CODIGOMOEDA")},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Imóveis", "Imóveis Rurais", 10)},
    .consulta = irmaos::Consulta("TNurexDCImovelRural", irmaos::MenuCadastro("Imóveis", "Imóveis Rurais", 10),
                                 {"CODIGOIMOVELRURAL"}, "CodigoImovel", "NomeImovel"),
};

} // namespace

static const RegistrarCadastro<> regImovelRural{"TNurexDMImovelRural", kDeclImovelRural};

} // namespace fw
