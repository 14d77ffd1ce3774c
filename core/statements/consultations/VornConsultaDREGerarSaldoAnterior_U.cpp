#include "core/statements/consultations/VornConsultaDREGerarSaldoAnterior_U.h"

#include "core/statements/consultations/VornConsultaDREGerarSaldo_U.h"

namespace vorn::consulta_dre {

std::shared_ptr<TVornConsultaDREGerarSaldoAnterior> TVornConsultaDREGerarSaldoAnterior::New() {
    return std::make_shared<TVornConsultaDREGerarSaldoAnterior>();
}

ISaldoDRE& TVornConsultaDREGerarSaldoAnterior::Inicializar(const TnParametroConf& param) {
    FParam = param;
    return *this;
}

std::map<std::string, fw::TnClientDataSet*> TVornConsultaDREGerarSaldoAnterior::Executar() {
    return GerarSaldoConsultaDRE(FParam, FParam.DataInicialPeriodoAnterior, FParam.DataFinalPeriodoAnterior,
                                 "TIPOCLASSIFDRE;CONTADRE", true, FGerador);
}

} // namespace vorn::consulta_dre
