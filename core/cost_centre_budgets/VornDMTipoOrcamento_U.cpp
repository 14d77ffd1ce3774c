// The budget-type register and its lookup: the types under which a company keeps budgets side by side.

#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// The key starts with the company, so two companies may both have a type 1 with different
// descriptions. Codes run from 1 to 9999 and are numbered automatically; a code outside that
// range, such as 0 or 10000, is refused with the field's own message. The lookup can be ordered by
// description or by code, and it gives back the description for the code chosen.
const fw::DeclaracaoTela kDeclTipoOrcamento{
    .tabela = "TIPOORCAMENTO",
    .chave = "CODIGOEMPRESA;CODIGOTIPOORCAM",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true},
               {.nome = "CODIGOTIPOORCAM",
                .definicao = fw::TnFieldDefinicao{.caption = "Tipo Orçamento",
                                                  .tipo = fw::TipoCampo::Smallint,
                                                  .tamanho = 4,
                                                  .required = true,
                                                  .minimo = fw::Variant(1),
                                                  .maximo = fw::Variant(9999),
                                                  .mensagemErro = "Código do tipo orçamento inválido!",
                                                  .autoIncrementar = true}},
               fw::CampoDefinido("DESCRTIPOORCAM", {.caption = "Descrição",
                                                    .hint = "Descrição do tipo de orçamento",
                                                    .tipo = fw::TipoCampo::String,
                                                    .tamanho = 50,
                                                    .required = true})},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "10 Cadastros\\150 Orçamento", .caption = "Tipos de Orçamento", .ordem = 10}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCTipoOrcamento",
                                 .menus = {{.categoria = "01 Cadastros\\31 Orçamento\\00 Consultas",
                                            .caption = "Tipo de Orçamento",
                                            .ordem = 1,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Descrição", .campos = "DESCRTIPOORCAM"},
                                             {.nome = "Tipo Orçamento", .campos = "CODIGOTIPOORCAM"}},
                                 .tipos = {"CODIGOTIPOORCAM"},
                                 .campoResultado = "DescrTipoOrcam"},
};

} // namespace

// Registered without a class of its own, because the register has no rules beyond those in the
// declaration. Adding a rule such as a check across fields would need a class named as the
// template argument, as the budget registers do. The declaration must stay defined above this
// line, since both are initialised in order of appearance.
static const fw::RegistrarCadastro<> regDMTipoOrcamento{"TVornDMTipoOrcamento", kDeclTipoOrcamento};

} // namespace vorn
