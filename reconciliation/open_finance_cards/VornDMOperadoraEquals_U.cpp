// The card platform's acquirers ("Operadora Cartão"), kept by the reference update and the acquirer
// refresh; the user may correct a name.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kMenuOperadoraEquals = "00 Áreas de Trabalho\\02 Conciliação de Cartão";

const fw::DeclaracaoTela kDeclDMOperadoraEquals{
    .tabela = "OPERADORAEQUALS",
    .caption = "Operadora Cartão",
    .sql = "Select t_t.CODIGOOPERADORA,t_t.NOMEOPERADORA from OPERADORAEQUALS t_t /*SELECAO*/ ORDER BY "
           "T_T.CODIGOOPERADORA",
    .alias = "t_t",
    .chave = "CODIGOOPERADORA",
    .campos = {{.nome = "CODIGOOPERADORA", .required = true},
               {.nome = "NOMEOPERADORA",
                .coluna = fw::ColunaTexto(20),
                .definicao = fw::TnFieldDefinicao{.caption = "Nome Operadora",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 20}}},
    .menus = {{.categoria = kMenuOperadoraEquals, .caption = "Operadora Cartão"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOperadoraEquals",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = kMenuOperadoraEquals, .caption = "Operadora Cartão"})},
                                 .tipos = {"CODIGOOPERADORA"},
                                 .campoResultado = "NomeOperadora",
                                 .camposChave = "CodigoOperadora"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMOperadoraEquals{"TVornDMOperadoraEquals", kDeclDMOperadoraEquals};

} // namespace vorn
