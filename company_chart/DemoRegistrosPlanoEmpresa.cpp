// Demonstration rows of the registers that hang on the office's company chart: correlated sub-accounts and
// the activity shares of the sales revenue.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <optional>
#include <string>
#include <string_view>

namespace vorn::demo {
namespace {

// The office keeps a chart of its own.
constexpr int kEmpresaDemoRegistrosPlano = 1;

// The first analytic account under a classification.
std::optional<std::int64_t> ContaDemoRegistrosPlano(std::string_view prefixo, std::size_t pular = 0) {
    for (const auto& c : fw::demo::ContasPlanoDemo())
        if (c.tipo == 2 && c.classificacao.starts_with(prefixo) && pular-- == 0) return c.conta;
    return std::nullopt;
}

// The natures come with the standard chart's registers.
void PreencherSubContas(fw::Conexao& con) {
    // The first two fixed assets with the first two depreciation accounts, one group each.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto bem = ContaDemoRegistrosPlano("1.2.3.01.", i);
        const auto depreciacao = ContaDemoRegistrosPlano("1.2.3.02.", i);
        if (!bem || !depreciacao) return;
        fw::Merge(con, "PLANOESPECSUBCONTA", {"CODIGOEMPRESA", "CONTACTB", "CODIDENTGRUPO", "CONTACTBSUB"},
                  {{"CODIGOEMPRESA", kEmpresaDemoRegistrosPlano},
                   {"CONTACTB", *bem},
                   {"CODIDENTGRUPO", static_cast<int>(i) + 1},
                   {"CONTACTBSUB", *depreciacao},
                   {"NATUREZA", "02"}});
    }
}

void PreencherRateioAtividades(fw::Conexao& con) {
    const std::pair<int, const char*> atividades[] = {{1, "Comércio"}, {2, "Prestação de serviços"}};
    for (const auto& [codigo, descricao] : atividades)
        fw::Merge(con, "ATIVDIFERENC", {"CODIGOEMPRESA", "CODIGOATIVDIF"},
                  {{"CODIGOEMPRESA", kEmpresaDemoRegistrosPlano},
                   {"CODIGOATIVDIF", codigo},
                   {"DESCRATIVDIF", descricao},
                   {"DATAINICIAL", fw::Data(2026, 1, 1)},
                   {"DATAFINAL", fw::Data(2026, 12, 31)}});
    const auto receita = ContaDemoRegistrosPlano("3.1.1.");
    if (!receita) return;
    const std::pair<int, const char*> partes[] = {{1, "60"}, {2, "40"}};
    for (const auto& [atividade, percentual] : partes)
        fw::Merge(con, "ATIVDIFERENCPLESPECRATEIO", {"CODIGOEMPRESA", "CONTACTB", "CODIGOATIVDIF"},
                  {{"CODIGOEMPRESA", kEmpresaDemoRegistrosPlano},
                   {"CONTACTB", *receita},
                   {"CODIGOATIVDIF", atividade},
                   {"PERCENTUAL", fw::Decimal::Parse(percentual)}});
}

void PreencherDemoRegistrosPlano(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    PreencherSubContas(con);
    PreencherRateioAtividades(con);
    saida << "Subcontas correlatas e rateio por atividades do plano do escritório\n";
}

} // namespace

static const fw::RegistrarDemo demoRegistrosPlanoEmpresa{"Registros do plano de contas das empresas", 112,
                                                         &PreencherDemoRegistrosPlano};

} // namespace vorn::demo
