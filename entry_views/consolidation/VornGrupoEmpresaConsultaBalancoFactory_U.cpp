// The one place that names the classes of the group balance sheet.

#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoDataSetModDuasColunas_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoDataSetModPadrao_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoModeloDuasColunas_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoProcessarSaldo_U.h"
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoSaldoPlanoConsolidado_U.h"

namespace vorn::consulta_balanco_grupo {
namespace {

// Keeps no state, so the balance sheet's services call NovaFactoryConsultaBalanco again whenever
// they need another service.
class TnGrupoEmpresaConsultaBalancoFactory : public IConsultaBalancoFactory {
public:
    std::shared_ptr<IDataSetSaldo> DataSetModPadrao(const TConsultaBalancoConfig& c) override {
        return std::make_shared<TnGrupoEmpresaConsultaBalancoDataSetModPadrao>(c);
    }
    // MontarDuasColunas copies rows from the standard dataset by position, so this model must
    // repeat the standard columns in the same order, once per side.
    std::shared_ptr<IDataSetSaldo> DataSetModDuasColunas(const TConsultaBalancoConfig& c) override {
        return std::make_shared<TnGrupoEmpresaConsultaBalancoDataSetModDuasColunas>(c);
    }
    // The start of the engine, and the one service here that receives its configuration with the
    // call instead of at creation.
    std::shared_ptr<IProcessarSaldoBalanco> ProcessarSaldo() override {
        return std::make_shared<TnGrupoEmpresaConsultaBalancoProcessarSaldo>();
    }
    // ProcessarBalanco asks for one of these per date and reads the balances before letting it go,
    // since they are freed with it.
    std::shared_ptr<ISaldoPlanoConsolidado> SaldoPlanoConsolidado(const TConsultaBalancoConfig& c) override {
        return std::make_shared<TnGrupoEmpresaConsultaBalancoSaldoPlanoConsolidado>(c);
    }
    std::shared_ptr<IModeloDuasColunas> ModeloDuasColunas(const TConsultaBalancoConfig& c) override {
        return std::make_shared<TnGrupoEmpresaConsultaBalancoModeloDuasColunas>(c);
    }
};

} // namespace

std::shared_ptr<IConsultaBalancoFactory> NovaFactoryConsultaBalanco() {
    return std::make_shared<TnGrupoEmpresaConsultaBalancoFactory>();
}

} // namespace vorn::consulta_balanco_grupo
