#include "framework/siblings/TelasPessoa.h"

#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;
using irmaos::CampoDicionario;
using irmaos::CampoTexto;
using irmaos::Obrigatorio;

const DeclaracaoTela kDeclPessoa{
    .tabela = "PESSOA",
    .sql = "SELECT P.* FROM PESSOA P /*SELECAO*/ ORDER BY P.CODIGOPESSOA",
    .alias = "P",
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
    .classeConsulta = "TNurexDCPessoa",
    .menu = irmaos::MenuCadastro("Pessoas", "Pessoas", 10),
};
const DeclaracaoTela kDeclConsultaPessoa = irmaos::DeclaracaoConsulta(kDeclPessoa);

const DeclaracaoTela kDeclParticipante{
    .tabela = "PARTICIPANTE",
    .sql = "SELECT A.CODIGOEMPRESA, A.CODIGOPART, A.NOME, A.DATAINICIAL, A.DATAFINAL FROM PARTICIPANTE A "
           "/*SELECAO*/ ORDER BY A.CODIGOEMPRESA, A.CODIGOPART",
    .alias = "A",
    .chave = "CODIGOEMPRESA;CODIGOPART",
    .campos = {CampoDicionario("CODIGOEMPRESA"), Campo("CODIGOPART", "Participante", TipoCampo::Smallint, 4),
               CampoTexto("NOME", "Nome", 100), Campo("DATAINICIAL", "Data Inicial", TipoCampo::Date),
               Campo("DATAFINAL", "Data Final", TipoCampo::Date)},
    .classeConsulta = "TNurexDCParticipante",
    .menu = irmaos::MenuCadastro("Pessoas", "Participantes", 20),
};
const DeclaracaoTela kDeclConsultaParticipante = irmaos::DeclaracaoConsulta(kDeclParticipante);

const DeclaracaoTela kDeclPessoaContaCtb{
    .tabela = "PESSOACONTACTB",
    .sql = "SELECT C.CODIGOEMPRESA, C.CODIGOPESSOA, C.CONTACTBCLI, C.CONTACTBFOR FROM PESSOACONTACTB C "
           "/*SELECAO*/ ORDER BY C.CODIGOPESSOA",
    .alias = "C",
    .chave = "CODIGOEMPRESA;CODIGOPESSOA",
    .campos = {CampoDicionario("CODIGOEMPRESA"), CampoDicionario("CODIGOPESSOA"),
               CampoDicionario("CONTACTBCLI", "CONTACTB", "Conta Contábil de Cliente"),
               CampoDicionario("CONTACTBFOR", "CONTACTB", "Conta Contábil de Fornecedor")},
    .menu = irmaos::MenuCadastro("Pessoas", "Contas Contábeis das Pessoas", 30),
    .verificaSelecao = "CodigoEmpresa",
};

} // namespace

TNurexDMPessoa::TNurexDMPessoa(Sessao& s) : TnDMClientDataSet(s, kDeclPessoa) {}
TNurexDCPessoa::TNurexDCPessoa(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaPessoa) {}
TNurexDMParticipante::TNurexDMParticipante(Sessao& s) : TnDMClientDataSet(s, kDeclParticipante) {}
TNurexDCParticipante::TNurexDCParticipante(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaParticipante) {}
TNurexDMPessoaContaCtb::TNurexDMPessoaContaCtb(Sessao& s) : TnDMClientDataSet(s, kDeclPessoaContaCtb) {}

static const RegistrarClasse<TNurexDMPessoa> regDMPessoa{"TNurexDMPessoa", "TnDMClientDataSet",
                                                         AcoesDaTela(kDeclPessoa, "TNurexDMPessoa")};
static const RegistrarClasse<TNurexDCPessoa> regDCPessoa{"TNurexDCPessoa", "TnDCClientDataSet",
                                                         AcoesDaTela(kDeclConsultaPessoa, "TNurexDCPessoa")};
static const RegistrarClasse<TNurexDMParticipante> regDMParticipante{
    "TNurexDMParticipante", "TnDMClientDataSet", AcoesDaTela(kDeclParticipante, "TNurexDMParticipante")};
static const RegistrarClasse<TNurexDCParticipante> regDCParticipante{
    "TNurexDCParticipante", "TnDCClientDataSet",
    AcoesDaTela(kDeclConsultaParticipante, "TNurexDCParticipante")};
static const RegistrarClasse<TNurexDMPessoaContaCtb> regDMPessoaContaCtb{
    "TNurexDMPessoaContaCtb", "TnDMClientDataSet",
    AcoesDaTela(kDeclPessoaContaCtb, "TNurexDMPessoaContaCtb")};

} // namespace fw
