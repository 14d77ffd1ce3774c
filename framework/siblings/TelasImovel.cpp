#include "framework/siblings/TelasImovel.h"

#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;
using irmaos::CampoTexto;

const DeclaracaoTela kDeclImovelRural{
    .tabela = "IMOVEL",
    .sql = "SELECT I.* FROM IMOVEL I /*SELECAO*/ ORDER BY I.CODIGOIMOVEL",
    .alias = "I",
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
    .classeConsulta = "TNurexDCImovelRural",
    .menu = irmaos::MenuCadastro("Imóveis", "Imóveis Rurais", 10),
};
const DeclaracaoTela kDeclConsultaImovelRural = irmaos::DeclaracaoConsulta(kDeclImovelRural);

} // namespace

TNurexDMImovelRural::TNurexDMImovelRural(Sessao& s) : TnDMClientDataSet(s, kDeclImovelRural) {}
TNurexDCImovelRural::TNurexDCImovelRural(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaImovelRural) {}

static const RegistrarClasse<TNurexDMImovelRural> regDMImovelRural{
    "TNurexDMImovelRural", "TnDMClientDataSet", AcoesDaTela(kDeclImovelRural, "TNurexDMImovelRural")};
static const RegistrarClasse<TNurexDCImovelRural> regDCImovelRural{
    "TNurexDCImovelRural", "TnDCClientDataSet", AcoesDaTela(kDeclConsultaImovelRural, "TNurexDCImovelRural")};

} // namespace fw
