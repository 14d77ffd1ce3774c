// Demonstration data: each company's DMPL columns (capital, reserves, retained earnings) with the equity
// accounts of the demo chart in each, and equity movements of the year for the consultation to show (a
// capital increase paid in cash, a legal reserve taken from retained earnings).

#include "entries/journal/DemoLancamentos.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <string_view>

namespace vorn::demo {
namespace {

struct ColunaDemoDMPL {
    int tipo; // of the standard list written by the schema upgrade
    int item;
    int ordem;
    std::string_view prefixo; // the accounts of the column; empty: none
    int imprimir = 1;
};

// The contingency reserve has no account, so its total is zero: shown only when greater than zero, it stays
// hidden.
constexpr ColunaDemoDMPL kColunasDemoDMPL[] = {
    {1, 10, 1, "2.3.1"}, {4, 18, 2, "2.3.2"}, {6, 22, 3, "2.3.3"}, {4, 29, 4, "", 3}};

void GravarDemoDMPLEmpresa(fw::Conexao& con, int empresa) {
    for (const auto& coluna : kColunasDemoDMPL) {
        fw::Merge(con, "CFGDMPL", {"CODIGOEMPRESA", "CODIGOTIPOCONTA", "CODIGOITEMCONTA"},
                  {{"CODIGOEMPRESA", empresa},
                   {"CODIGOTIPOCONTA", coluna.tipo},
                   {"CODIGOITEMCONTA", coluna.item},
                   {"IMPRIMIR", coluna.imprimir},
                   {"ORDEM", coluna.ordem}});
        for (const auto& c : fw::demo::ContasPlanoDemo())
            if (!coluna.prefixo.empty() && c.tipo == 2 && c.classificacao.starts_with(coluna.prefixo))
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

constexpr const char* kComplDemoMovimentoDMPL = "Movimento do patrimônio líquido";
constexpr int kContaCaixaDemoDMPL = 5;

std::int64_t ContaDemoDMPL(std::string_view prefixo) {
    for (const auto& c : fw::demo::ContasPlanoDemo())
        if (c.tipo == 2 && c.classificacao.starts_with(prefixo)) return c.conta;
    return 0;
}

// A company that already has them keeps what it has; one without the cash account gets none.
void PreencherDemoMovimentoDMPL(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int ano = fw::Data::Hoje().Ano();
    const auto capital = ContaDemoDMPL("2.3.1"), reserva = ContaDemoDMPL("2.3.2"),
               lucros = ContaDemoDMPL("2.3.3");
    const auto empresas = fw::ExecutarSQL(con, "SELECT DISTINCT CODIGOEMPRESA FROM LCTOCTB ORDER BY 1");
    int gravados = 0;
    SessaoDemo sessao(con);
    for (const auto& e : empresas->Linhas()) {
        const int empresa = e[0].AsInt();
        if (!TemContasCaixaBancoDemo(con, empresa) || capital == 0 || reserva == 0 || lucros == 0) continue;
        if (fw::ExecutarSQL(
                con, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND COMPLHIST = :pCompl",
                {empresa, kComplDemoMovimentoDMPL})
                ->Valor(0, 0)
                .AsInt() > 0)
            continue;
        fw::Transacao transacao(con);
        std::vector<LancamentoDemo> lctos;
        for (const auto& [mes, deb, cred, valor] :
             {std::tuple{3, static_cast<std::int64_t>(kContaCaixaDemoDMPL), capital, "50000.00"},
              std::tuple{4, lucros, reserva, "5000.00"}})
            lctos.push_back({.data = fw::Data(ano, mes, 15),
                             .debito = deb,
                             .credito = cred,
                             .valor = fw::Decimal::Parse(valor),
                             .historico = fw::Variant(1),
                             .complemento = kComplDemoMovimentoDMPL,
                             .origem = "CB"});
        gravados += static_cast<int>(LancarDemo(*sessao, empresa, lctos).size());
        transacao.Confirmar();
    }
    saida << fmt::format("  {} lançamentos de movimento do patrimônio líquido\n", gravados);
}

} // namespace

static const fw::RegistrarDemo demoMovimentoDMPL{"Movimentos do patrimônio líquido", 235,
                                                 &PreencherDemoMovimentoDMPL};
static const fw::RegistrarDemo demoConfiguracaoDMPL{"Configuração do DMPL", 158,
                                                    &PreencherDemoConfiguracaoDMPL};

} // namespace vorn::demo
