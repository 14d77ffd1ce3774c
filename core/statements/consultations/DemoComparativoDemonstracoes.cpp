// Demonstration data for the statements' comparative period: the statements company gets entries in the year
// before the current one, so that its income statement and balance sheet show figures beside last year's.

#include "entries/journal/DemoLancamentos.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn::demo {
namespace {

constexpr int kEmpresaComparativoDemo = 4;
constexpr std::int64_t kLancamentosComparativoDemo = 120;

std::vector<std::int64_t> ColunaComparativoDemo(fw::Conexao& con, std::string_view sql) {
    std::vector<std::int64_t> valores;
    const auto rs = fw::ExecutarSQL(con, sql, {fw::Variant(kEmpresaComparativoDemo)});
    for (const auto& linha : rs->Linhas())
        valores.push_back(linha[0].AsInt64());
    return valores;
}

// Runs once: a company that already has entries last year keeps them.
void PreencherDemoComparativo(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int ano = fw::Data::Hoje().Ano() - 1;
    const auto jaHa = fw::ExecutarSQL(con,
                                      "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :pEmpresa AND "
                                      "DATALCTOCTB BETWEEN :pIni AND :pFim",
                                      {fw::Variant(kEmpresaComparativoDemo), fw::Variant(fw::Data(ano, 1, 1)),
                                       fw::Variant(fw::Data(ano, 12, 31))});
    if (jaHa->Valor(0, 0).AsInt64() != 0) return;
    GeracaoLancamentos g{
        .codigoEmpresa = kEmpresaComparativoDemo,
        .quantidade = kLancamentosComparativoDemo,
        .ano = ano,
        .contas = ColunaComparativoDemo(
            con,
            "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND TIPOCONTA = 2 ORDER BY 1"),
        .semente = 35};
    for (const auto e : ColunaComparativoDemo(
             con, "SELECT CODIGOESTAB FROM ESTAB WHERE CODIGOEMPRESA = :pEmpresa ORDER BY 1"))
        g.estabs.push_back(static_cast<int>(e));
    if (g.contas.empty() || g.estabs.empty()) return;
    fw::Transacao transacao(con);
    const auto gerados = GerarLancamentos(con, g);
    transacao.Confirmar();
    saida << fmt::format("  {} lançamentos de {} na empresa {}\n", gerados, ano, kEmpresaComparativoDemo);
}

} // namespace

static const fw::RegistrarDemo demoComparativoDemonstracoes{
    "Lançamentos do ano anterior para as demonstrações", 209, &PreencherDemoComparativo};

} // namespace vorn::demo
