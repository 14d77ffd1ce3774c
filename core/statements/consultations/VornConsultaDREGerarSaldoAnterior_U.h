#pragma once
// The statement generator's rows of the comparative period.

#include "core/statements/consultations/VornConsultaDREInterfaces_U.h"
#include "framework/dm/Instancias.h"

namespace vorn::consulta_dre {

class TVornConsultaDREGerarSaldoAnterior : public ISaldoAnteriorDRE {
public:
    static std::shared_ptr<TVornConsultaDREGerarSaldoAnterior> New();

    ISaldoDRE& Inicializar(const TnParametroConf& param) override;
    std::map<std::string, fw::TnClientDataSet*> Executar() override;

private:
    TnParametroConf FParam;
    fw::PtrDM FGerador;
};

} // namespace vorn::consulta_dre
