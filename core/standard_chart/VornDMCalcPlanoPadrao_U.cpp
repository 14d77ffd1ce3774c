/*
 * Declares the register of components that make up a calculated standard account and refuses a row
 * in which an account would be its own component. The declaration holds the table, fields, menu
 * and lookup, and the registration at the end joins it to the class. Validation adds the one rule
 * that compares two fields of the row.
 */
#include "core/standard_chart/VornDMCalcPlanoPadrao_U.h"

#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"

namespace vorn {

namespace {

// Shared by the register's menu and the lookup's, so both show the same caption.
constexpr const char* kCaptionDMCalcPlanoPadrao = "Contas Calculadas Plano Padrão";

} // namespace

// The key allows a component once per calculated account. In chart 1, rows with CONTACTB 500,
// component 100, OPERACAO 1 and component 200, OPERACAO 2 describe account 500 as 100 minus 200; a
// second row for 100 would repeat the key. The component's lookup is linked through CODIGOPADRAO
// as well, which ties it to an account of the same chart.
const fw::DeclaracaoTela kDeclCalcPlanoPadrao{
    .tabela = "CALCPLANOPADRAO",
    .chave = "CODIGOPADRAO;CONTACTB;CONTACTBCALC",
    .campos =
        {
            // Both come from the calculated account, the master's row.
            {.nome = "CODIGOPADRAO", .visible = false},
            {.nome = "CONTACTB", .dicionario = "CONTACTBPADRAO", .visible = false},
            {.nome = "CONTACTBCALC",
             .definicao =
                 fw::TnFieldDefinicao{.caption = "Conta Padrão - Cálculo",
                                      .hint = "Informe a conta padrão que fará parte da expressão matemática "
                                              "que resultará no saldo da Conta Padrão Resultado",
                                      .tipo = fw::TipoCampo::Largeint,
                                      .tamanho = 10,
                                      .classeConsulta = "VornDCPlanoPadrao",
                                      .classeCadastro = "VornDMPlanoPadrao",
                                      .camposChave = "CodigoPadrao;ContaCtb",
                                      .camposLigacao = "CODIGOPADRAO;CONTACTBCALC",
                                      .campoResultado = "DescrConta"}},
            {.nome = "OPERACAO",
             .definicao = fw::TnFieldDefinicao{.caption = "Operação",
                                               .hint = "Informe o tipo de operação a ser realizada com a "
                                                       "conta padrão calculada",
                                               .tipo = fw::TipoCampo::Smallint,
                                               .tamanho = 4,
                                               .required = true,
                                               .listaValores = "Somar=1;Diminuir=2"}},
        },
    // Opened from the standard chart screen, under its action.
    .menus = {{.categoria = "01 Cadastros\\01 Plano de Contas Padrão",
               .caption = kCaptionDMCalcPlanoPadrao,
               .ordem = 55,
               .criarMenu = false,
               .acaoPai = "actTVornDMPlanoPadrao"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCCalcPlanoPadrao",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                      .caption = kCaptionDMCalcPlanoPadrao})}},
};

// The base validation runs first, and its errors come before this one.
void TVornDMCalcPlanoPadrao::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto& calc = CDS().FieldByName("CONTACTBCALC");
    // A null component passes this test, which only compares the two accounts. With CONTACTB 500,
    // a component of 500 is refused and the error is attached to CONTACTBCALC.
    if (!calc.IsNull() && calc.AsString() == CDS().FieldByName("CONTACTB").AsString())
        throw fw::EnField("CONTACTBCALC",
                          "Conta Padrão Cálculo inválida!\n\rA Conta Padrão Cálculo informada deve "
                          "ser diferente da Conta Padrão!");
}

// Must stay below kDeclCalcPlanoPadrao: objects in one source file are initialized from top to
// bottom, and this one reads the declaration.
static const fw::RegistrarCadastro<TVornDMCalcPlanoPadrao> regDMCalcPlanoPadrao{"TVornDMCalcPlanoPadrao",
                                                                                kDeclCalcPlanoPadrao};

} // namespace vorn
