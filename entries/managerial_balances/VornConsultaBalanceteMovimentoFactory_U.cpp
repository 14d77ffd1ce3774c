// The factory of the movement trial balance services: each made new and already given its configuration.

#include "entries/managerial_balances/VornConsultaBalanceteMovimentoDataSetSaldo_U.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoInterfaces_U.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoProcessarSaldo_U.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoSaldoPlanoIndividual_U.h"

namespace vorn {

namespace {

// Holds no state of its own: the configuration goes straight to the service being made. The class
// is local to this unit, so callers reach it through Factory and see only the interfaces.
class TnConsultaBalanceteMovimentoFactory : public IConsultaBalanceteFactory {
public:
    std::shared_ptr<IGerarSaldoBalancete> GerarSaldoBalancete(const TnParametroConf& param) override {
        auto s = TVornConsultaBalanceteMovimentoProcessarSaldo::New();
        s->Inicializar(param);
        return s;
    }
    std::shared_ptr<IDataSetSaldo> DataSetSaldo(const TnParametroConf& param) override {
        auto s = TVornConsultaBalanceteMovimentoDataSetSaldo::New();
        // Without this call the dataset would be built from the default configuration: one unsplit
        // group of columns with only the movement visible.
        s->Inicializar(param);
        return s;
    }
    std::shared_ptr<ISaldoPlanoIndividual> GerarSaldoPlanoIndividual(const TnParametroConf& param) override {
        auto s = TVornConsultaBalanceteMovimentoSaldoPlanoIndividual::New();
        s->Inicializar(param);
        return s;
    }
};

} // namespace

// Each call makes another factory; as they hold no state, it does not matter which one a caller
// uses.
std::shared_ptr<IConsultaBalanceteFactory> Factory() {
    return std::make_shared<TnConsultaBalanceteMovimentoFactory>();
}

} // namespace vorn
