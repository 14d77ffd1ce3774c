/*
 * Declares the accounting budget register and adds the duplication button to it. The fields are
 * the key columns shared by the budget registers, followed by this table's own date and value; the
 * declaration takes them in, and the registration at the end passes it to the framework under the
 * class name.
 */
#include "core/cost_centre_budgets/VornDMOrcamentoCtb_U.h"

#include "core/cost_centre_budgets/AcaoDuplicarOrcamentos.h"
#include "core/cost_centre_budgets/CamposOrcamento.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Each call starts from a fresh list returned by CamposChaveOrcamento, so the columns added here
// do not reach the managerial register, which extends the same list with its own.
std::vector<fw::CampoTela> CamposDMOrcamentoCtb() {
    auto campos = CamposChaveOrcamento();
    campos.push_back(CampoDataOrcamento("DATAORCAM"));
    campos.push_back(CampoValorOrcamento("VALORORCAM", "Informe o valor orçado para a Empresa/Filial/Conta"));
    return campos;
}

// The key ends in the date, so an account holds one value per date within a budget type and
// currency. Must stay above the registration below, which reads it during static initialisation.
const fw::DeclaracaoTela kDeclOrcamentoCtb{
    .tabela = "ORCAMENTOCTB",
    .chave = "CODIGOEMPRESA;CODIGOESTAB;CODIGOTIPOORCAM;CODIGOMOEDA;CONTACTB;DATAORCAM",
    .campos = CamposDMOrcamentoCtb(),
    .verificaSelecao = "CodigoEmpresa;CodigoEstab",
    // The month grid's load and the duplication read a month of one budget.
    .indicesBanco = {{.nome = "IX_ORCAMENTOCTB_DATA",
                      .colunas = {"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOTIPOORCAM", "CODIGOMOEDA",
                                  "DATAORCAM"}}},
    .menus = {{.categoria = "10 Cadastros\\150 Orçamento", .caption = "Orçamento Contábil", .ordem = 30}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCOrcamentoCtb",
                                 .menus = {{.categoria = "01 Cadastros\\31 Orçamento\\00 Consultas",
                                            .caption = "Orçamento Contábil",
                                            .ordem = 2,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Conta Contábil", .campos = "CONTACTB"},
                                             {.nome = "Tipo Orçamento", .campos = "CODIGOTIPOORCAM"}}},
};

} // namespace

// The base configuration runs first and the button is then added to the configured module.
void TVornDMOrcamentoCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    AdicionarAcaoDuplicarOrcamentos(*this, "TVornDPDuplicarOrcamentoCtb", "DuplicarOrcamCtb");
}

static const fw::RegistrarCadastro<TVornDMOrcamentoCtb> regDMOrcamentoCtb{"TVornDMOrcamentoCtb",
                                                                          kDeclOrcamentoCtb};

} // namespace vorn
