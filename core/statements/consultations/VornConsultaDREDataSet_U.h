#pragma once
// The result dataset of the income-statement consultation.

#include "core/statements/consultations/VornConsultaDREInterfaces_U.h"

namespace vorn::consulta_dre {

class TVornConsultaDREDataSet : public IDataSetSaldo {
public:
    static std::shared_ptr<TVornConsultaDREDataSet> New();

    IDataSetSaldo& Inicializar(const TnParametroConf& param) override;
    std::unique_ptr<fw::TnClientDataSet> CriarDataSet() override;
    void CriarFields(fw::TnClientDataSet& ds) override;
    void SetarDefinicaoFields(fw::TnClientDataSet& ds) override;

private:
    TnParametroConf FParam;
};

} // namespace vorn::consulta_dre
