// English descriptions of the demonstration standard chart's groups and of company 1's chart, as an office
// that reports abroad keeps them.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <string_view>
#include <utility>

namespace vorn::demo {
namespace {

// Language code written to both description tables; it is part of their keys.
constexpr int kInglesDemoIdiomaPlano = 2;
constexpr int kEmpresaDemoIdiomaPlano = 1;

// Keys are compared byte for byte with the chart's descriptions, so case and accents count:
// "CAIXA" and "Caixa Geral" are separate entries. An account whose description is not listed
// simply gets no English text. Keep the Portuguese keys unique, since a repeated one would write
// and count the same account twice.
constexpr std::pair<std::string_view, std::string_view> kDescricoesInglesDemo[] = {
    {"ATIVO", "ASSETS"},
    {"ATIVO CIRCULANTE", "CURRENT ASSETS"},
    {"DISPONIBILIDADES", "CASH AND CASH EQUIVALENTS"},
    {"CRÉDITOS", "RECEIVABLES"},
    {"ESTOQUES", "INVENTORIES"},
    {"ATIVO NÃO CIRCULANTE", "NON-CURRENT ASSETS"},
    {"INVESTIMENTOS", "INVESTMENTS"},
    {"IMOBILIZADO", "PROPERTY, PLANT AND EQUIPMENT"},
    {"INTANGÍVEL", "INTANGIBLE ASSETS"},
    {"PASSIVO", "LIABILITIES"},
    {"PASSIVO CIRCULANTE", "CURRENT LIABILITIES"},
    {"OBRIGAÇÕES COM FORNECEDORES", "TRADE PAYABLES"},
    {"OBRIGAÇÕES TRABALHISTAS", "PAYROLL OBLIGATIONS"},
    {"OBRIGAÇÕES TRIBUTÁRIAS", "TAX OBLIGATIONS"},
    {"EMPRÉSTIMOS E FINANCIAMENTOS", "LOANS AND FINANCING"},
    {"PASSIVO NÃO CIRCULANTE", "NON-CURRENT LIABILITIES"},
    {"PATRIMÔNIO LÍQUIDO", "EQUITY"},
    {"CAPITAL SOCIAL", "SHARE CAPITAL"},
    {"RESERVAS", "RESERVES"},
    {"RECEITAS", "REVENUE"},
    {"RECEITA OPERACIONAL BRUTA", "GROSS OPERATING REVENUE"},
    {"DEDUÇÕES DA RECEITA BRUTA", "DEDUCTIONS FROM GROSS REVENUE"},
    {"CUSTOS", "COSTS"},
    {"CUSTOS DAS VENDAS E SERVIÇOS", "COST OF SALES AND SERVICES"},
    {"DESPESAS OPERACIONAIS", "OPERATING EXPENSES"},
    {"DESPESAS ADMINISTRATIVAS", "ADMINISTRATIVE EXPENSES"},
    {"DESPESAS COMERCIAIS", "SELLING EXPENSES"},
    {"RESULTADO FINANCEIRO", "FINANCIAL RESULT"},
    {"CAIXA", "CASH"},
    {"Caixa Geral", "General Cash"},
    {"Fundo Fixo de Caixa", "Petty Cash"},
    {"BANCOS CONTA MOVIMENTO", "BANK CHECKING ACCOUNTS"},
};

// Goes through the demonstration accounts and writes two rows for each translated one, for the
// standard chart and for the company. "Caixa Geral" stores "General Cash" in both tables and adds
// one to the count.
void PreencherDemoIdiomaPlano(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    int quantidade = 0;
    for (const auto& conta : fw::demo::ContasPlanoDemo())
        for (const auto& [portugues, ingles] : kDescricoesInglesDemo) {
            if (conta.descricao != portugues) continue;
            fw::Merge(con, "PLANOPADRAOIDIOMA", {"CODIGOPADRAO", "CONTACTB", "CODIGOIDIOMA"},
                      {{"CODIGOPADRAO", fw::demo::kPlanoPadraoDemo},
                       {"CONTACTB", conta.conta},
                       {"CODIGOIDIOMA", kInglesDemoIdiomaPlano},
                       {"DESCRCONTA", std::string(ingles)}});
            // The company's row reuses the standard chart's account number; the company's own
            // chart is not read here, so the two are expected to share numbering.
            fw::Merge(con, "PLANOESPECIDIOMA", {"CODIGOEMPRESA", "CONTACTB", "CODIGOIDIOMA"},
                      {{"CODIGOEMPRESA", kEmpresaDemoIdiomaPlano},
                       {"CONTACTB", conta.conta},
                       {"CODIGOIDIOMA", kInglesDemoIdiomaPlano},
                       {"DESCRCONTA", std::string(ingles)}});
            // Counts accounts, not rows, which is why the message gives a single number for both
            // charts.
            ++quantidade;
        }
    saida << "Descrições em inglês: " << quantidade << " contas do plano padrão "
          << fw::demo::kPlanoPadraoDemo << " e da empresa " << kEmpresaDemoIdiomaPlano << "\n";
}

} // namespace

// Constructing this static object hands the routine to the framework at program start; nothing
// else here calls it.
static const fw::RegistrarDemo demoIdiomaPlano{"Descrições das contas em outros idiomas", 160,
                                               &PreencherDemoIdiomaPlano};

} // namespace vorn::demo
