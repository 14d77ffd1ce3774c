// Stand-in screens of persons, their accounts per company and the SPED participants. Reached by class name.

#include "framework/dm/RegistrarCadastro.h"
#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;
using irmaos::CampoDicionario;
using irmaos::CampoTexto;
using irmaos::Obrigatorio;

const DeclaracaoTela kDeclPessoa{
    .tabela = "PESSOA",
    .chave = "CODIGOPESSOA",
    .campos = {CampoDicionario("CODIGOPESSOA"),
               Obrigatorio(CampoTexto("NOMEPESSOA", "Nome", 100)),
               {.nome = "TIPOINSCR",
                .definicao = TnFieldDefinicao{.caption = "Tipo de Inscrição",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 1,
                                              .listaValores = "CPF=1;CNPJ=2"}},
               CampoTexto("INSCRFEDERAL", "CPF/CNPJ", 18),
               CampoTexto("LOGRADPESSOA", "Logradouro", 20),
               CampoTexto("ENDERECOPESSOA", "Endereço", 60),
               Campo("NUMENDERPESSOA", "Número", TipoCampo::Integer, 9),
               CampoTexto("COMPLENDERPESSOA", "Complemento", 50),
               CampoTexto("BAIRROENDERPESSOA", "Bairro", 40),
               CampoTexto("CEPENDERPESSOA", "CEP", 10),
               CampoTexto("SIGLAESTADO", "UF", 2),
               Campo("CODIGOMUNIC", "Município", TipoCampo::Smallint, 4),
               Campo("DDDFONE", "DDD", TipoCampo::Smallint, 3),
               Campo("NUMEROFONE", "Telefone", TipoCampo::Integer, 9),
               CampoTexto("INSCRESTAD", "Inscrição Estadual", 25),
               CampoTexto("INSCRMUNIC", "Inscrição Municipal", 20),
               CampoTexto("CODIGOATIVFEDERAL", "CNAE", 10),
               CampoTexto("EMAIL", "E-mail", 100),
               CampoTexto("PAGINAINTERNET", "Página na Internet", 100),
               CampoTexto("SUFRAMA", "SUFRAMA", 9),
               Campo("SEQUENCIA", "Sequência", TipoCampo::Integer, 9),
               CampoTexto("PRODUTRURAL", "Produtor Rural", 1),
               CampoTexto("INSCRPROD", "Inscrição de Produtor", 20),
               Campo("FORMADUPLICATAPARCELA", "Forma de Duplicata da Parcela", TipoCampo::Smallint, 4)},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Pessoas", "Pessoas", 10)},
    .consulta = irmaos::Consulta("TNurexDCPessoa", irmaos::MenuCadastro("Pessoas", "Pessoas", 10),
                                 {"CODIGOPESSOA"}, "CodigoPessoa", "NomePessoa"),
};

const DeclaracaoTela kDeclParticipante{
    .tabela = "PARTICIPANTE",
    .chave = "CODIGOEMPRESA;CODIGOPART",
    .campos = {CampoDicionario("CODIGOEMPRESA"), Campo("CODIGOPART", "Participante", TipoCampo::Smallint, 4),
               CampoTexto("NOME", "Nome", 100), Campo("DATAINICIAL", "Data Inicial", TipoCampo::Date),
               Campo("DATAFINAL", "Data Final", TipoCampo::Date)},
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Pessoas", "Participantes", 20)},
    .consulta =
        irmaos::Consulta("TNurexDCParticipante", irmaos::MenuCadastro("Pessoas", "Participantes", 20)),
};

const DeclaracaoTela kDeclPessoaContaCtb{
    .tabela = "PESSOACONTACTB",
    .chave = "CODIGOEMPRESA;CODIGOPESSOA",
    .campos = {CampoDicionario("CODIGOEMPRESA"), CampoDicionario("CODIGOPESSOA"),
               CampoDicionario("CONTACTBCLI", "CONTACTB", "Conta Contábil de Cliente"),
               CampoDicionario("CONTACTBFOR", "CONTACTB", "Conta Contábil de Fornecedor")},
    .verificaSelecao = "CodigoEmpresa",
    .ordem = "CODIGOPESSOA",
    .tabelaPropria = false,
    .menus = {irmaos::MenuCadastro("Pessoas", "Contas Contábeis das Pessoas", 30)},
};

} // namespace

static const RegistrarCadastro<> regPessoa{"TNurexDMPessoa", kDeclPessoa};
static const RegistrarCadastro<> regParticipante{"TNurexDMParticipante", kDeclParticipante};
static const RegistrarCadastro<> regPessoaContaCtb{"TNurexDMPessoaContaCtb", kDeclPessoaContaCtb};

} // namespace fw
