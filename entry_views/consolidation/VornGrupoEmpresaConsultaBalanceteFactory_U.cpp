// The one place that names the classes of the group trial balance.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteDataSetSaldo_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteProcessarSaldo_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado_U.h"

namespace vorn::consulta_balancete_grupo {
namespace {

// Holds no state, so the balance processing can ask for a new factory at any point and get the
// same kinds of service.
class TnGrupoEmpresaConsultaBalanceteFactory : public IConsultaBalanceteFactory {
public:
    std::shared_ptr<IGerarSaldoBalancete> GerarSaldoBalancete() override {
        return std::make_shared<TnGrupoEmpresaConsultaBalanceteProcessarSaldo>();
    }
    std::shared_ptr<IDataSetSaldo> DataSetSaldo() override {
        return std::make_shared<TnGrupoEmpresaConsultaBalanceteDataSetSaldo>();
    }
    // Keep this service alive while its balances are read: they belong to the data module it
    // holds.
    std::shared_ptr<ISaldoPlanoConsolidado> GerarSaldoPlanoConsolidado() override {
        return std::make_shared<TnGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado>();
    }
};

} // namespace

// The way in for other files, as the anonymous namespace keeps the class itself local to this one.
std::shared_ptr<IConsultaBalanceteFactory> NovaFactoryConsultaBalancete() {
    return std::make_shared<TnGrupoEmpresaConsultaBalanceteFactory>();
}

} // namespace vorn::consulta_balancete_grupo
