// The factory of the income-statement consultation's services: each request makes a new, initialised one.

#include "core/statements/consultations/VornConsultaDREDataSet_U.h"
#include "core/statements/consultations/VornConsultaDREGerarSaldoAnterior_U.h"
#include "core/statements/consultations/VornConsultaDREGerarSaldo_U.h"
#include "core/statements/consultations/VornConsultaDREInterfaces_U.h"
#include "core/statements/consultations/VornConsultaDREProcessarSaldo_U.h"

namespace vorn::consulta_dre {

namespace {

class TnConsultaDREFactory : public IConsultaDREFactory {
public:
    std::shared_ptr<IDataSetSaldo> DataSetSaldo(const TnParametroConf& param) override {
        auto s = TVornConsultaDREDataSet::New();
        s->Inicializar(param);
        return s;
    }
    std::shared_ptr<ISaldoDRE> GerarSaldoDRE(const TnParametroConf& param) override {
        auto s = TVornConsultaDREGerarSaldo::New();
        s->Inicializar(param);
        return s;
    }
    std::shared_ptr<ISaldoAnteriorDRE> GerarSaldoAnteriorDRE(const TnParametroConf& param) override {
        auto s = TVornConsultaDREGerarSaldoAnterior::New();
        s->Inicializar(param);
        return s;
    }
    std::shared_ptr<IProcessarDRE> ProcessarSaldoDRE(const TnParametroConf& param) override {
        auto s = TVornConsultaDREProcessarSaldo::New();
        s->Inicializar(param);
        return s;
    }
};

} // namespace

std::shared_ptr<IConsultaDREFactory> Factory() {
    return std::make_shared<TnConsultaDREFactory>();
}

} // namespace vorn::consulta_dre
