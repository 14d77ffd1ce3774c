// The credentialing state of each establishment on the card platform: its status, the platform's client
// code and the contacts sent. Written by the credentialing process; corrected here.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The key is the establishment alone, so each has at most one credentialing row, and a new attempt
// has to change that row and not add another. Both status fields are read-only, because they
// record what the credentialing process wrote; the platform code, the accountant's name and the
// two e-mails stay open to correction. listaValores pairs each label with its stored number: a
// CODIGOSTATUS of 2 is shown as "Cancelado". STATUSEMPRESA has no such list and shows its bare
// number.
const fw::DeclaracaoTela kDeclDMCredenciamentoEmpEquals{
    .tabela = "CREDENCIAMENTOEMPEQUALS",
    .caption = "Credenciamento Empresas Equals",
    .sql = "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOSTATUS,t_t.CODIGOEQUALS,t_t.STATUSEMPRESA,"
           "t_t.NOMECONTADOR,t_t.EMAILCONTADOR,t_t.EMAILESTAB from CREDENCIAMENTOEMPEQUALS t_t /*SELECAO*/ "
           "ORDER "
           "BY T_T.CODIGOEMPRESA,T_T.CODIGOESTAB",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB",
    .campos =
        {{.nome = "CODIGOEMPRESA", .visible = false},
         {.nome = "CODIGOESTAB", .visible = false},
         {.nome = "CODIGOSTATUS",
          .definicao = fw::TnFieldDefinicao{.caption = "Status Credenciamento",
                                            .tipo = fw::TipoCampo::Smallint,
                                            .listaValores = "Não Cadastrado=0;Cadastrado=1;Cancelado=2"},
          .readOnly = true},
         {.nome = "CODIGOEQUALS",
          .definicao = fw::TnFieldDefinicao{.caption = "Código Equals", .tipo = fw::TipoCampo::Integer}},
         {.nome = "STATUSEMPRESA",
          .definicao = fw::TnFieldDefinicao{.caption = "Status Empresa", .tipo = fw::TipoCampo::Smallint},
          .readOnly = true},
         {.nome = "NOMECONTADOR",
          .definicao = fw::TnFieldDefinicao{.caption = "Contador Responsável",
                                            .tipo = fw::TipoCampo::String,
                                            .tamanho = 50}},
         {.nome = "EMAILCONTADOR",
          .definicao = fw::TnFieldDefinicao{.caption = "E-mail Login Contador",
                                            .tipo = fw::TipoCampo::String,
                                            .tamanho = 100}},
         {.nome = "EMAILESTAB",
          .definicao = fw::TnFieldDefinicao{.caption = "E-mail Login Estabelecimento",
                                            .tipo = fw::TipoCampo::String,
                                            .tamanho = 100}}},
    .menus = {{.categoria = "00 Áreas de Trabalho",
               .caption = "Credenciamento Empresas Equals",
               .controlaDireito = false}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCCREDENCIAMENTOEMPEQUALS",
                         .menus = {fw::EntradaConsulta({.categoria = "00 Áreas de Trabalho",
                                                        .caption = "Credenciamento Empresas Equals"})}},
};

} // namespace

// Registered with no screen class, so corrections made here go through no rule beyond the field
// definitions above, such as the 50 characters of NOMECONTADOR and the 100 of each e-mail.
static const fw::RegistrarCadastro<> regDMCredenciamentoEmpEquals{"TVornDMCREDENCIAMENTOEMPEQUALS",
                                                                  kDeclDMCredenciamentoEmpEquals};

} // namespace vorn
