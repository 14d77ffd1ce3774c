// The acquirers each credentialed establishment contracted on the card platform, written by the acquirer
// refresh and removed by a cancellation.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The key spans four of the five fields, so an establishment may hold several acquirers under one
// platform code, and a second row with the same four codes would clash even if its CODIGOSTATUS
// differed. CODIGOEMPRESA and CODIGOESTAB are hidden yet must stay in the Select, because both the
// key and verificaSelecao name them.
const fw::DeclaracaoTela kDeclDMAdquirentesEmpEquals{
    .tabela = "ADQUIRENTESEMPEQUALS",
    .caption = "Adquirentes por Empresa",
    .sql =
        "Select t_t.CODIGOEMPRESA,t_t.CODIGOESTAB,t_t.CODIGOEQUALS,t_t.CODIGOOPERADORA,t_t.CODIGOSTATUS from "
        "ADQUIRENTESEMPEQUALS t_t /*SELECAO*/ ORDER BY "
        "T_T.CODIGOEMPRESA,T_T.CODIGOESTAB,T_T.CODIGOEQUALS,T_T.CODIGOOPERADORA",
    .alias = "t_t",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOEQUALS;CODIGOOPERADORA",
    .campos = {{.nome = "CODIGOEMPRESA", .visible = false},
               {.nome = "CODIGOESTAB", .visible = false},
               {.nome = "CODIGOEQUALS",
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Código Equals", .tipo = fw::TipoCampo::Integer}},
               {.nome = "CODIGOOPERADORA", .required = true},
               {.nome = "CODIGOSTATUS",
                .definicao = fw::TnFieldDefinicao{.caption = "Status", .tipo = fw::TipoCampo::Smallint}}},
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    .menus = {fw::EntradaConsulta({.caption = "Adquirentes por Empresa"})},
    .consulta = fw::ConsultaTela{.classe = "TVornDCAdquirentesEmpEquals",
                                 .menus = {fw::EntradaConsulta({.caption = "Adquirentes por Empresa"})}},
};

} // namespace

// No screen class is given as template argument, so the screen rests on the declaration alone. The
// declaration stands above in the same translation unit and is therefore initialised first; keep
// that order.
static const fw::RegistrarCadastro<> regDMAdquirentesEmpEquals{"TVornDMAdquirentesEmpEquals",
                                                               kDeclDMAdquirentesEmpEquals};

} // namespace vorn
