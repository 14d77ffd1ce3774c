// Demonstration rows of the referential chart: a small federal referential chart, used by the office, and
// the links of its cash and bank accounts to it; the standard chart links the same accounts, so that the
// companies that follow it receive the links with their update.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Variant.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <string_view>
#include <tuple>

namespace vorn::demo {
namespace {

// This number must match the office's entry in the companies' demonstration charts, whose accounts
// are the ones linked below.
constexpr int kEmpresaDemoPlanoReferencial = 1;
constexpr int kPlanoDemoPlanoReferencial = 1;

// Two classifications are kept: `referencial` goes to CLASSIFCONTAREFER, and `classificacao`,
// which follows the chart's own mask 9.99.99, goes to CLASSIFCONTA.
struct ContaDemoPlanoReferencial {
    std::int64_t codigo;
    const char* referencial;
    const char* classificacao;
    int tipo;
    const char* descricao;
    // The company accounts under this classification link to it.
    std::string_view contasEmpresa;
};

constexpr ContaDemoPlanoReferencial kContasDemoPlanoReferencial[] = {
    {1, "1", "1", 1, "ATIVO", {}},
    {2, "1.01", "1.01", 1, "ATIVO CIRCULANTE", {}},
    {3, "1.01.01.01.01", "1.01.01", 2, "Caixa", "1.1.1.01."},
    {4, "1.01.01.02.01", "1.01.02", 2, "Bancos", "1.1.1.02."},
};

// Goes from the chart to the company's use of it, then to each referential account and its links,
// so that a link is written after the rows it names.
void PreencherDemoPlanoReferencial(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::Merge(con, "PLANOREFERENCIAL", {"CODIGOPLANOREFER"},
              {{"CODIGOPLANOREFER", kPlanoDemoPlanoReferencial},
               {"DESCRPLANOREFER", "Plano Referencial Receita Federal"},
               {"MASCCLASSIF", "9.99.99"},
               {"TIPOPLANODECONTAS", 1}});
    fw::Merge(
        con, "CFGEMPRESACTBPLREFER", {"CODIGOEMPRESA", "CODIGOPLANOREFER"},
        {{"CODIGOEMPRESA", kEmpresaDemoPlanoReferencial}, {"CODIGOPLANOREFER", kPlanoDemoPlanoReferencial}});
    int ligacoes = 0;
    for (const auto& c : kContasDemoPlanoReferencial) {
        fw::Merge(con, "PLANOREFERCONTAS", {"CODIGOPLANOREFER", "CODIGOCONTA"},
                  {{"CODIGOPLANOREFER", kPlanoDemoPlanoReferencial},
                   {"CODIGOCONTA", c.codigo},
                   {"CLASSIFCONTAREFER", c.referencial},
                   {"DESCRCONTA", c.descricao},
                   {"DATAINICIAL", fw::Data(2020, 1, 1)},
                   {"TIPOCONTA", c.tipo},
                   {"CLASSIFCONTA", c.classificacao}});
        // Needed because starts_with is true for an empty prefix: without this test a heading such
        // as ATIVO would be linked to every account of type 2.
        if (c.contasEmpresa.empty()) continue;
        for (const auto& conta : fw::demo::ContasPlanoDemo()) {
            if (conta.tipo != 2 || !conta.classificacao.starts_with(c.contasEmpresa)) continue;
            // Writes the same link twice, once under the company and once under the standard
            // chart; only the table, the owner column and its value change. Both tuples must have
            // the same type for this list to compile, so the two owner values must both be int.
            for (const auto& [tabela, dono, valor] :
                 {std::tuple{"PLANOESPECPLANOREFER", "CODIGOEMPRESA", kEmpresaDemoPlanoReferencial},
                  std::tuple{"PLANOPADRAOPLANOREFER", "CODIGOPADRAO", fw::demo::kPlanoPadraoDemo}})
                fw::Merge(con, tabela, {dono, "CONTACTB", "CODIGOPLANOREFER", "CODIGOCONTA"},
                          {{dono, valor},
                           {"CONTACTB", conta.conta},
                           {"CODIGOPLANOREFER", kPlanoDemoPlanoReferencial},
                           {"CODIGOCONTA", c.codigo}});
            // Counts accounts, not rows: one matching account adds 1 here although it wrote a row
            // in each of the two tables.
            ++ligacoes;
        }
    }
    saida << "Plano referencial com " << std::size(kContasDemoPlanoReferencial) << " contas e " << ligacoes
          << " contas do escritório e do plano padrão relacionadas\n";
}

} // namespace

static const fw::RegistrarDemo demoPlanoReferencial{"Plano referencial", 113, &PreencherDemoPlanoReferencial};

} // namespace vorn::demo
