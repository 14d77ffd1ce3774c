// Demonstration data: a few of each company's first entries of the year were posted late, the facts having
// occurred in the previous months; their occurrence dates are recorded.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

constexpr int kLancamentosExtempPorEmpresa = 3;

// A company that already has occurrence dates keeps them as they are.
void PreencherDemoLctoCtbExtemp(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    auto empresas = con.ExecuteQuery("SELECT DISTINCT CODIGOEMPRESA FROM LCTOCTB ORDER BY 1");
    int gravados = 0;
    for (std::size_t e = 0; e < empresas->RecordCount(); ++e) {
        const auto empresa = empresas->Valor(e, 0);
        if (fw::TnDMSQLDataSet(con).PegarTemRegistro("LCTOCTBEXTEMP", "CODIGOEMPRESA",
                                                     "CODIGOEMPRESA = :pEmpresa", {empresa}))
            continue;
        auto lancamentos = con.ExecuteQuery("SELECT CHAVELCTOCTB, DATALCTOCTB FROM LCTOCTB WHERE "
                                            "CODIGOEMPRESA = :pEmpresa AND TIPOLANCAMENTO = "
                                            "'LN' ORDER BY DATALCTOCTB, CHAVELCTOCTB {LIMIT(3)}",
                                            {empresa});
        for (std::size_t i = 0; i < lancamentos->RecordCount() && i < kLancamentosExtempPorEmpresa; ++i) {
            const auto data = lancamentos->Valor(i, 1).AsData().IncMonth(-static_cast<int>(i + 1));
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTBEXTEMP (CODIGOEMPRESA, CHAVELCTOCTB, DATAEXTEMP) VALUES "
                "(:pEmpresa, :pChave, :pData)",
                {empresa, lancamentos->Valor(i, 0), data});
            ++gravados;
        }
    }
    saida << fmt::format("  {} datas de ocorrência de lançamentos extemporâneos\n", gravados);
}

} // namespace

// After the journal entries.
static const fw::RegistrarDemo demoLctoCtbExtemp{"Datas de lançamentos extemporâneos", 220,
                                                 &PreencherDemoLctoCtbExtemp};

} // namespace vorn::demo
