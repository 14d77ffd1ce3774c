#include "core/rural_cash_book/VornDMRelacContaPadraoOperLCDPR_U.h"

#include "core/rural_cash_book/CamposProdutorRural.h"
#include "core/rural_cash_book/VornDMRelacContaOperacaoLCDPR_U.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

constexpr const char* kHintContaPadraoLCDPR = "Informe um código para a conta padrão";

const fw::DeclaracaoTela kDeclRelacContaPadraoOperLCDPR{
    .tabela = "RELACCONTAPADRAOOPERLCDPR",
    .caption = "Relacionamento Operações do Produtor Rural x Conta Contábil Padrão",
    .chave = "CODIGOOPERACAOLCDPR;CODIGOPADRAO",
    .campos =
        {CampoOperacaoRelacLCDPR(3),
         {.nome = "CODIGOPADRAO", .hint = "Informe o código do plano de contas padrão", .required = true},
         CampoContaRelacLCDPR("CONTACTBPADRAODEB", kHintContaPadraoLCDPR, "VornDCPlanoPadrao",
                              "CODIGOPADRAO;CONTACTB", "CODIGOPADRAO;CONTACTBPADRAODEB", "DESCRCONTA"),
         CampoContaRelacLCDPR("CONTACTBPADRAOCRED", kHintContaPadraoLCDPR, "VornDCPlanoPadrao",
                              "CODIGOPADRAO;CONTACTB", "CODIGOPADRAO;CONTACTBPADRAOCRED", "DESCRCONTA")},
    .classeConsulta = "TVornDCRelacContaPadraoOperLCDPR",
    .menus = {{.categoria = kMenuAreaProdutorRural,
               .caption = "Relacionamento Operações do Produtor Rural x Conta Contábil Padrão",
               .ordem = 20,
               .classeAreaTrabalho = kAreaTrabalhoProdutorRural}},
    .consulta =
        fw::ConsultaTela{.classe = "TVornDCRelacContaPadraoOperLCDPR",
                         .menus = {fw::EntradaConsulta(
                             {.categoria = kMenuConsultasProdutorRural,
                              .caption = "Relacionamento Operações do Produtor Rural x Conta Contábil Padrão",
                              .ordem = 20})}},
};

} // namespace

void TVornDMRelacContaPadraoOperLCDPR::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    ValidarContasRelacLCDPR(*this, "PLANOPADRAO", "CODIGOPADRAO", "CONTACTBPADRAODEB", "CONTACTBPADRAOCRED");
}

static const fw::RegistrarCadastro<TVornDMRelacContaPadraoOperLCDPR> regDMRelacContaPadraoOperLCDPR{
    "TVornDMRelacContaPadraoOperLCDPR", kDeclRelacContaPadraoOperLCDPR};

} // namespace vorn
