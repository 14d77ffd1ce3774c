// Demonstration data: each company keeps its entries of the year in monthly batches, open while the other
// fillers put and change entries in them; the past months' are closed at the end ("Fechamento dos lotes").

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

const char* const kMesesDemoLoteCtb[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                         "Maio",     "Junho",     "Julho",    "Agosto",
                                         "Setembro", "Outubro",   "Novembro", "Dezembro"};

// A company that already has batches keeps them as they are.
void PreencherDemoLoteCtb(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto hoje = fw::Data::Hoje();
    auto empresas = con.ExecuteQuery("SELECT DISTINCT CODIGOEMPRESA FROM ESTAB ORDER BY 1");
    int gravados = 0;
    for (std::size_t e = 0; e < empresas->RecordCount(); ++e) {
        const auto empresa = empresas->Valor(e, 0);
        if (fw::TnDMSQLDataSet(con).PegarTemRegistro("LOTECTB", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                                     {empresa}))
            continue;
        for (int mes = 1; mes <= hoje.Mes(); ++mes) {
            const fw::Data inicio(hoje.Ano(), mes, 1);
            const auto fim = inicio.IncMonth(1).AddDias(-1);
            // Payroll, rent and suppliers of a small office, in cents.
            const auto valor = fw::Decimal(1'850'000LL + 12'345LL * mes).Divide(fw::Decimal(100LL), 2);
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DESCRLOTECTB, DATAINICIALLOTECTB, "
                "DATAFINALLOTECTB, VALORLOTECTB, SITUACAOLOTECTB) VALUES (:pEmpresa, :pLote, :pDescricao, "
                ":pInicio, :pFim, :pValor, :pSituacao)",
                {empresa, mes, fmt::format("Movimento de {} de {}", kMesesDemoLoteCtb[mes - 1], hoje.Ano()),
                 inicio, fim, valor, "0"});
            ++gravados;
        }
    }
    saida << fmt::format("  {} lotes de lançamento\n", gravados);
}

} // namespace

static const fw::RegistrarDemo demoLoteCtb{"Lotes de lançamento", 205, &PreencherDemoLoteCtb};

} // namespace vorn::demo
