#include "framework/siblings/TelasBanco.h"

#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;

// NOMEBANCO is the lookup's result (the dictionary's CODIGOCONTABANCARIA shows it): read, never written.
const DeclaracaoTela kDeclContaBancaria{
    .tabela = "CONTABANCARIA",
    .sql = "SELECT C.CODIGOCONTABANCARIA, C.CODIGOBANCO, C.NUMEROAGENCIA, C.NUMEROCONTA, C.DIGITOCONTA, "
           "B.NOMEBANCO FROM CONTABANCARIA C LEFT JOIN BANCO B ON B.CODIGOBANCO = C.CODIGOBANCO /*SELECAO*/ "
           "ORDER BY C.CODIGOCONTABANCARIA",
    .alias = "C",
    .chave = "CODIGOCONTABANCARIA",
    .campos = {irmaos::CampoDicionario("CODIGOCONTABANCARIA"),
               irmaos::Obrigatorio(Campo("CODIGOBANCO", "Banco", TipoCampo::Smallint, 4)),
               Campo("NUMEROAGENCIA", "Agência", TipoCampo::Integer, 9),
               Campo("NUMEROCONTA", "Conta", TipoCampo::Largeint, 18),
               irmaos::CampoTexto("DIGITOCONTA", "Dígito", 2),
               irmaos::SoLeitura(irmaos::CampoTexto("NOMEBANCO", "Nome do Banco", 50))},
    .classeConsulta = "TNurexDCContaBancaria",
    .menu = irmaos::MenuCadastro("Bancos", "Contas Bancárias", 10),
};
const DeclaracaoTela kDeclConsultaContaBancaria = irmaos::DeclaracaoConsulta(kDeclContaBancaria);

} // namespace

TNurexDMContaBancaria::TNurexDMContaBancaria(Sessao& s) : TnDMClientDataSet(s, kDeclContaBancaria) {}
TNurexDCContaBancaria::TNurexDCContaBancaria(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaContaBancaria) {}

static const RegistrarClasse<TNurexDMContaBancaria> regDMContaBancaria{
    "TNurexDMContaBancaria", "TnDMClientDataSet", AcoesDaTela(kDeclContaBancaria, "TNurexDMContaBancaria")};
static const RegistrarClasse<TNurexDCContaBancaria> regDCContaBancaria{
    "TNurexDCContaBancaria", "TnDCClientDataSet",
    AcoesDaTela(kDeclConsultaContaBancaria, "TNurexDCContaBancaria")};

} // namespace fw
