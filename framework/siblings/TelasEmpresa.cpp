#include "framework/siblings/TelasEmpresa.h"

#include "framework/siblings/TelasCampos.h"

namespace fw {
namespace {

using irmaos::Campo;
using irmaos::CampoDicionario;
using irmaos::CampoTexto;
using irmaos::Obrigatorio;

const DeclaracaoTela kDeclEmpresa{
    .tabela = "EMPRESA",
    .sql = "SELECT E.CODIGOEMPRESA, E.NOMEEMPRESA FROM EMPRESA E /*SELECAO*/ ORDER BY E.CODIGOEMPRESA",
    .alias = "E",
    .chave = "CODIGOEMPRESA",
    .campos = {CampoDicionario("CODIGOEMPRESA"),
               Obrigatorio(CampoTexto("NOMEEMPRESA", "Nome da Empresa", 100))},
    .classeConsulta = "TNurexDCEmpresa",
    .menu = irmaos::MenuCadastro("Empresas", "Empresas", 10),
};
const DeclaracaoTela kDeclConsultaEmpresa = irmaos::DeclaracaoConsulta(kDeclEmpresa);

TnFieldDefinicao TipoInscricao() {
    return {.caption = "Tipo de Inscrição",
            .tipo = TipoCampo::Smallint,
            .tamanho = 1,
            .listaValores = "CPF=1;CNPJ=2;CNO=3"};
}

const DeclaracaoTela kDeclEstab{
    .tabela = "ESTAB",
    .sql = "SELECT S.* FROM ESTAB S /*SELECAO*/ ORDER BY S.CODIGOEMPRESA, S.CODIGOESTAB",
    .alias = "S",
    .chave = "CODIGOEMPRESA;CODIGOESTAB",
    .campos = {CampoDicionario("CODIGOEMPRESA"),
               CampoDicionario("CODIGOESTAB"),
               CampoTexto("NOMEESTAB", "Nome", 100),
               CampoTexto("NOMEESTABCOMPLETO", "Razão Social", 150),
               CampoTexto("NOMEFANTASIA", "Nome Fantasia", 60),
               CampoTexto("APELIDOESTAB", "Apelido", 10),
               {.nome = "TIPOINSCR", .definicao = TipoInscricao()},
               CampoTexto("INSCRFEDERAL", "Inscrição Federal", 18),
               CampoTexto("CPFRESPCNO", "CPF do Responsável pelo CNO", 18),
               Campo("CAEPF", "CAEPF", TipoCampo::Smallint, 1),
               CampoTexto("INSCRESTAD", "Inscrição Estadual", 25),
               CampoTexto("INSCRMUNIC", "Inscrição Municipal", 20),
               Campo("CODIGOTIPOLOGRAD", "Tipo de Logradouro", TipoCampo::Smallint, 4),
               CampoTexto("ENDERECOESTAB", "Endereço", 40),
               Campo("NUMENDERESTAB", "Número", TipoCampo::Integer, 9),
               CampoTexto("COMPLENDERESTAB", "Complemento", 50),
               CampoTexto("BAIRROENDERESTAB", "Bairro", 30),
               Campo("CODIGOMUNIC", "Município", TipoCampo::Smallint, 4),
               CampoTexto("SIGLAESTADO", "UF", 2),
               CampoTexto("CEPENDERESTAB", "CEP", 10),
               Campo("DDDFONE", "DDD", TipoCampo::Smallint, 3),
               Campo("NUMEROFONE", "Telefone", TipoCampo::Integer, 9),
               CampoTexto("EMAIL", "E-mail", 100),
               CampoTexto("PAGINAINTERNET", "Página na Internet", 100),
               CampoTexto("CODIGOATIVFEDERAL", "CNAE", 10),
               Campo("CODIGOTABFERIADO", "Tabela de Feriados", TipoCampo::Smallint, 4),
               Campo("DATAENCERATIV", "Encerramento das Atividades", TipoCampo::Date),
               CampoTexto("SOCIEDADECONTAPARTICIPACAO", "Sociedade em Conta de Participação", 1)},
    .classeConsulta = "TNurexDCEstab",
    .menu = irmaos::MenuCadastro("Empresas", "Estabelecimentos", 20),
    .verificaSelecao = "CodigoEmpresa",
};
const DeclaracaoTela kDeclConsultaEstab = irmaos::DeclaracaoConsulta(kDeclEstab);

} // namespace

TNurexDMEmpresa::TNurexDMEmpresa(Sessao& s) : TnDMClientDataSet(s, kDeclEmpresa) {}
TNurexDCEmpresa::TNurexDCEmpresa(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaEmpresa) {}
TNurexDMEstab::TNurexDMEstab(Sessao& s) : TnDMClientDataSet(s, kDeclEstab) {}
TNurexDCEstab::TNurexDCEstab(Sessao& s) : TnDCClientDataSet(s, kDeclConsultaEstab) {}

static const RegistrarClasse<TNurexDMEmpresa> regDMEmpresa{"TNurexDMEmpresa", "TnDMClientDataSet",
                                                           AcoesDaTela(kDeclEmpresa, "TNurexDMEmpresa")};
static const RegistrarClasse<TNurexDCEmpresa> regDCEmpresa{
    "TNurexDCEmpresa", "TnDCClientDataSet", AcoesDaTela(kDeclConsultaEmpresa, "TNurexDCEmpresa")};
static const RegistrarClasse<TNurexDMEstab> regDMEstab{"TNurexDMEstab", "TnDMClientDataSet",
                                                       AcoesDaTela(kDeclEstab, "TNurexDMEstab")};
static const RegistrarClasse<TNurexDCEstab> regDCEstab{"TNurexDCEstab", "TnDCClientDataSet",
                                                       AcoesDaTela(kDeclConsultaEstab, "TNurexDCEstab")};

} // namespace fw
