// The one place that names the classes of the group statements consultation.

#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstCarregarPlano_U.h"
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstDataSetPlano_U.h"
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstProcessarSaldo_U.h"

namespace vorn::consulta_demonstracoes_grupo {
namespace {

// Keeps no state of its own: each call builds a new service.
class TnGrupoEmpConsultaDemonstFactory : public IConsultaDemonstFactory {
public:
    // Only this service takes the configuration at creation; ProcessarSaldo gets it later through
    // Config, and CarregarPlano with its load call.
    std::shared_ptr<IDataSetPlano> DataSetPlano(const TConsultaDemonstConfig& config) override {
        return std::make_shared<TnGrupoEmpConsultaDemonstDataSetPlano>(config);
    }
    std::shared_ptr<ICarregarPlano> CarregarPlano() override {
        return std::make_shared<TnGrupoEmpConsultaDemonstCarregarPlano>();
    }
    // The statements this service returns by reference live in the data module it holds, so keep
    // the pointer until they have been read.
    std::shared_ptr<IProcessarSaldo> ProcessarSaldo() override {
        return std::make_shared<TnGrupoEmpConsultaDemonstProcessarSaldo>();
    }
};

} // namespace

std::shared_ptr<IConsultaDemonstFactory> NovaFactoryConsultaDemonst() {
    return std::make_shared<TnGrupoEmpConsultaDemonstFactory>();
}

} // namespace vorn::consulta_demonstracoes_grupo
