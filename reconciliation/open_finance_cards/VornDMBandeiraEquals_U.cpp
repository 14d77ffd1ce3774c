// The card platform's brands ("Bandeiras Equals"), kept by the reference update; the user may correct a
// name.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Used by the register's menu and by the lookup's, so both entries move together when the path
// changes. The doubled backslash is one separator in the string.
constexpr const char* kMenuBandeiraEquals = "00 Áreas de Trabalho\\02 Conciliação de Cartão";

// The name's width is written twice, in the column and in the field definition, and the reference
// update cuts names to the same 20 characters; change all three together. The lookup is keyed by
// CodigoBandeira and gives back NomeBandeira.
const fw::DeclaracaoTela kDeclDMBandeiraEquals{
    .tabela = "BANDEIRAEQUALS",
    .caption = "Bandeiras Equals",
    .sql = "Select t_t.CODIGOBANDEIRA,t_t.NOMEBANDEIRA from BANDEIRAEQUALS t_t /*SELECAO*/ ORDER BY "
           "T_T.CODIGOBANDEIRA",
    .alias = "t_t",
    .chave = "CODIGOBANDEIRA",
    .campos = {{.nome = "CODIGOBANDEIRA", .required = true},
               {.nome = "NOMEBANDEIRA",
                .coluna = fw::ColunaTexto(20),
                .definicao = fw::TnFieldDefinicao{.caption = "Nome Bandeira",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 20}}},
    .menus = {{.categoria = kMenuBandeiraEquals, .caption = "Bandeiras Equals"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCBandeiraEquals",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = kMenuBandeiraEquals, .caption = "Bandeiras Equals"})},
                                 .tipos = {"CODIGOBANDEIRA"},
                                 .campoResultado = "NomeBandeira",
                                 .camposChave = "CodigoBandeira"},
};

} // namespace

// Takes no screen class, so nothing beyond the declaration checks a corrected name here.
static const fw::RegistrarCadastro<> regDMBandeiraEquals{"TVornDMBandeiraEquals", kDeclDMBandeiraEquals};

} // namespace vorn
