// The one place that names the classes of the consolidated balance pipeline.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoCriarPlanoPorPeriodo_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoRelacaoEmpresas_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalPlanoEspec_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalizarAnaliticas_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalizarSinteticas_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalizarValorEliminacao_U.h"
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidado_U.h"

namespace vorn {
namespace {

// Creates the pipeline's services behind their interfaces, a new object per call, so that a step
// can ask for another without including its class. The factory holds no state: what a product
// knows of the run comes from the configuration passed to the call. RelacaoEmpresas yields the
// company list that the IProcessarPlano products then take and fill in place.
class TnGerarSaldoPlanoConsolidadoFactory : public ISaldoPlanoConsolidadoFactory {
public:
    std::shared_ptr<IGerarSaldoPlanoConsolidado>
    SaldoPlanoConsolidado(const TPlanoConsolidadoConfig& c) override {
        return std::make_shared<TVornGerarSaldoPlanoConsolidado>(c);
    }
    std::shared_ptr<IProcessarPlano> CriarPlanoPorPeriodo(const TPlanoConsolidadoConfig& c) override {
        return std::make_shared<TnGerarSaldoPlanoConsolidadoCriarPlanoPorPeriodo>(c);
    }
    std::shared_ptr<IProcessarPlano> TotalizarAnaliticas(const TPlanoConsolidadoConfig& c) override {
        return std::make_shared<TnGerarSaldoPlanoConsolidadoTotalizarAnaliticas>(c);
    }
    std::shared_ptr<IProcessarPlano> TotalizarSinteticas(const TPlanoConsolidadoConfig& c) override {
        return std::make_shared<TnGerarSaldoPlanoConsolidadoTotalizarSinteticas>(c);
    }
    std::shared_ptr<IProcessarPlano> TotalizarValorEliminacao(const TPlanoConsolidadoConfig& c) override {
        return std::make_shared<TnGerarSaldoPlanoConsolidadoTotalizarValorEliminacao>(c);
    }
    // Unlike the IProcessarPlano steps, this product needs its callback set through ProcessarSaldo
    // before Executar; without one the engines still run and their rows go nowhere.
    std::shared_ptr<ITotalPlanoEspecifico> TotalizarPlanoEspec(const TPlanoConsolidadoConfig& c) override {
        return std::make_shared<TnGerarSaldoPlanoConsolidadoTotalPlanoEspec>(c);
    }
    std::shared_ptr<IRelacaoEmpresas> RelacaoEmpresas(const TPlanoConsolidadoConfig& c) override {
        return std::make_shared<TnGerarSaldoPlanoConsolidadoRelacaoEmpresas>(c);
    }
};

} // namespace

// The class above is local to this source, so callers get it through this function. Since the
// factory is stateless, a step may make one of its own in the middle of a run, as
// TotalizarAnaliticas does, with the same effect as sharing one.
std::shared_ptr<ISaldoPlanoConsolidadoFactory> NovaFactorySaldoPlanoConsolidado() {
    return std::make_shared<TnGerarSaldoPlanoConsolidadoFactory>();
}

} // namespace vorn
