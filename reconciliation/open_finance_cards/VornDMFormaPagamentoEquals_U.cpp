// The card platform's payment forms ("Forma Pagamento"), kept by the reference update; 0 stands for all
// forms in the detail configurations.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kMenuFormaPagamentoEquals = "00 Áreas de Trabalho\\02 Conciliação de Cartão";

const fw::DeclaracaoTela kDeclDMFormaPagamentoEquals{
    .tabela = "FORMAPAGAMENTOEQUALS",
    .caption = "Forma Pagamento",
    .sql = "Select t_t.CODIGOPAGAMENTO,t_t.NOMEPAGAMENTO from FORMAPAGAMENTOEQUALS t_t /*SELECAO*/ ORDER BY "
           "T_T.CODIGOPAGAMENTO",
    .alias = "t_t",
    .chave = "CODIGOPAGAMENTO",
    .campos = {{.nome = "CODIGOPAGAMENTO", .required = true},
               {.nome = "NOMEPAGAMENTO",
                .coluna = fw::ColunaTexto(20),
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 20}}},
    .menus = {{.categoria = kMenuFormaPagamentoEquals,
               .caption = "Forma Pagamento",
               .controlaDireito = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCFormaPagamentoEquals",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = kMenuFormaPagamentoEquals, .caption = "Forma Pagamento"})},
                                 .tipos = {"CODIGOPAGAMENTO"},
                                 .campoResultado = "NOMEPAGAMENTO",
                                 .camposChave = "CodigoPagamento"},
};

} // namespace

static const fw::RegistrarCadastro<> regDMFormaPagamentoEquals{"TVornDMFormaPagamentoEquals",
                                                               kDeclDMFormaPagamentoEquals};

} // namespace vorn
