// Demonstration data: each company's DMPL columns (capital, reserves, retained earnings) with the equity
// accounts of the demo chart in each.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <string_view>

namespace vorn::demo {
namespace {

struct ColunaDemoDMPL {
    int tipo; // of the standard list written by the schema upgrade
    int item;
    int ordem;
    std::string_view prefixo; // the accounts of the column
};

constexpr ColunaDemoDMPL kColunasDemoDMPL[] = {{1, 10, 1, "2.3.1"}, {4, 18, 2, "2.3.2"}, {6, 22, 3, "2.3.3"}};

void GravarDemoDMPLEmpresa(fw::Conexao& con, int empresa) {
    for (const auto& coluna : kColunasDemoDMPL) {
        fw::Merge(con, "CFGDMPL", {"CODIGOEMPRESA", "CODIGOTIPOCONTA", "CODIGOITEMCONTA"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOTIPOCONTA", coluna.tipo},
                   {"CODIGOITEMCONTA", coluna.item},
                   {"IMPRIMIR", 1},
                   {"ORDEM", coluna.ordem}});
        for (const auto& c : fw::demo::ContasPlanoDemo())
            if (c.tipo == 2 && c.classificacao.starts_with(coluna.prefixo))
                fw::Merge(con, "CFGDMPLCONTA",
                          {"CODIGOEMPRESA", "CODIGOTIPOCONTA", "CODIGOITEMCONTA", "CONTACTB"},
                          {{"CODIGOEMPRESA", empresa},
                           {"CODIGOTIPOCONTA", coluna.tipo},
                           {"CODIGOITEMCONTA", coluna.item},
                           {"CONTACTB", c.conta},
                           {"DETALHARHISTORICO", "0"}});
    }
}

void PreencherDemoConfiguracaoDMPL(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::Transacao transacao(con);
    const auto empresas =
        fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA FROM CFGEMPRESACTB ORDER BY CODIGOEMPRESA");
    for (const auto& e : empresas->Linhas())
        GravarDemoDMPLEmpresa(con, e[0].AsInt());
    transacao.Confirmar();
    saida << fmt::format("  colunas do DMPL com as contas do patrimônio líquido em {} empresas\n",
                         empresas->RecordCount());
}

} // namespace

static const fw::RegistrarDemo demoConfiguracaoDMPL{"Configuração do DMPL", 158,
                                                    &PreencherDemoConfiguracaoDMPL};

} // namespace vorn::demo
