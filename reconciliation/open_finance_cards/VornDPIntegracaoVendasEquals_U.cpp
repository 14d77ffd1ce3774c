/*
 * Defines the sales report by its column list and its engine, leaving the panel and the run to the
 * base class. It has the same shape as the receipts report, but describes the sale: terminal and
 * the contracted and applied rates in place of bank account details.
 */
#include "reconciliation/open_finance_cards/VornDPIntegracaoVendasEquals_U.h"

#include "framework/dm/Registro.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPIntegracaoVendasEquals = "TVornDPIntegracaoVendasEquals";

// Evaluated at program load, so it must precede the registrar below, which reads it. The two rates
// pass 4 to the number helper where the amount passes 2.
const fw::DeclaracaoProcesso kDeclDPIntegracaoVendasEquals = TVornDPRelatorioEqualsBase::DeclaracaoRelatorio(
    "Relação de Vendas", 0,
    {TVornDPRelatorioEqualsBase::TextoRelatorio("Filial", 10, "Filial"),
     TVornDPRelatorioEqualsBase::TextoRelatorio("Operadora", 50, "Operadora"),
     TVornDPRelatorioEqualsBase::TextoRelatorio("Bandeira", 50, "Bandeira"),
     {.nome = "DataVenda", .tipo = fw::TipoCampo::Date, .caption = "Data da Venda"},
     TVornDPRelatorioEqualsBase::NumeroRelatorio("Valor", 2, "Valor"),
     TVornDPRelatorioEqualsBase::TextoRelatorio("Modalidade", 50, "Modalidade da Venda"),
     TVornDPRelatorioEqualsBase::TextoRelatorio("Terminal", 50, "Terminal"),
     TVornDPRelatorioEqualsBase::NumeroRelatorio("TaxaContratada", 4, "Taxa Contratada"),
     TVornDPRelatorioEqualsBase::NumeroRelatorio("TaxaPraticada", 4, "Taxa Praticada")});

} // namespace

TVornDPIntegracaoVendasEquals::TVornDPIntegracaoVendasEquals(fw::Sessao& s)
    : TVornDPRelatorioEqualsBase(s, kDeclDPIntegracaoVendasEquals) {}

// The engine type is what ties this process to sales; the caller owns the object and keeps
// ownership of the client.
std::unique_ptr<TVornIntegraDadosRelatorioEqualsBase>
TVornDPIntegracaoVendasEquals::CriarEngine(TVornRestRequestIntegracaoEqualsCredenciamento& cliente) const {
    return std::make_unique<TVornIntegraDadosRelatorioVendas>(cliente);
}

static const fw::RegistrarClasse<TVornDPIntegracaoVendasEquals> regDPIntegracaoVendasEquals{
    kClasseDPIntegracaoVendasEquals, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPIntegracaoVendasEquals, kClasseDPIntegracaoVendasEquals)};

} // namespace vorn
