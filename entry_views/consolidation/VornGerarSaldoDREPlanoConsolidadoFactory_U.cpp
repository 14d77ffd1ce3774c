// The one place that names the classes of the consolidated statement chain.

#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsCarregarEmpresas_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaNivelSintetica_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaTipoFormula_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaTipoNormal_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaTipoResultado_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizarPlanoConsolidado_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsolidadoCarregarPlano_U.h"
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsolidado_U.h"

namespace vorn::consolidado_dre {
namespace {

// Holds no state: each call returns a new object behind its interface, so exchanging a stage means
// changing one method here. The order in which the stages run is not decided here but in
// TnGerarSaldoDREPlanoConsolidado::Executar.
class TnGerarSaldoDREPlanoConsolidadoFactory : public ISaldoDREFactory {
public:
    // The object returned obtains its own factory through NovaFactorySaldoDRE when it runs; it
    // does not use this instance.
    std::shared_ptr<IGerarSaldoDRE> GerarSaldoDRE(const TConfigSaldoDRE& c) override {
        return std::make_shared<TnGerarSaldoDREPlanoConsolidado>(c);
    }
    std::shared_ptr<ICarregarEmpresas> CarregarEmpresas(const TConfigSaldoDRE& c) override {
        return std::make_shared<TnGerarSaldoDREPlanoConsCarregarEmpresas>(c);
    }
    // The stage made here creates the plan and sizes the value rows that the totalling stages
    // index into.
    std::shared_ptr<IProcessarPlano> CarregarPlanoDRE(const TConfigSaldoDRE& c) override {
        return std::make_shared<TnGerarSaldoDREPlanoConsolidadoCarregarPlano>(c);
    }
    // Takes no configuration because the object receives it in its own Executar. Each call gives a
    // separate object without balances, so a run must create one, execute it and pass that same
    // one to its stages.
    std::shared_ptr<ISaldoPlanoConsolidado> SaldoPlanoConsolidado() override {
        return std::make_shared<TnGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado>();
    }
    std::shared_ptr<IProcessarPlano> TotalizarContasTipoNormal(const TConfigSaldoDRE& c) override {
        return std::make_shared<TnGerarSaldoDREPlanoConsTotalizaContaTipoNormal>(c);
    }
    std::shared_ptr<IProcessarPlano> TotalizarContasTipoFormula(const TConfigSaldoDRE& c) override {
        return std::make_shared<TnGerarSaldoDREPlanoConsTotalizaContaTipoFormula>(c);
    }
    std::shared_ptr<IProcessarPlano> TotalizarContasTipoResultado(const TConfigSaldoDRE& c) override {
        return std::make_shared<TnGerarSaldoDREPlanoConsTotalizaContaTipoResultado>(c);
    }
    // Meant to run before the result stage, whose lines can read the ancestor totals left by this
    // one.
    std::shared_ptr<IProcessarPlano> TotalizarContasNivelSintetica(const TConfigSaldoDRE& c) override {
        return std::make_shared<TnGerarSaldoDREPlanoConsTotalizaContaNivelSintetica>(c);
    }
};

} // namespace

// The factory class is local to its source file, so other code obtains it through this function.
std::shared_ptr<ISaldoDREFactory> NovaFactorySaldoDRE() {
    return std::make_shared<TnGerarSaldoDREPlanoConsolidadoFactory>();
}

} // namespace vorn::consolidado_dre
