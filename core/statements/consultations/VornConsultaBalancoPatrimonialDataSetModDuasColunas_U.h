#pragma once
// The two-column balance-sheet result: the n-th asset account beside the n-th liability account.

#include "core/statements/consultations/VornConsultaBalancoPatrimonialInterfaces_U.h"

namespace vorn::consulta_balanco {

class TVornConsultaBalancoPatrimonialDataSetModDuasColunas : public IDataSetSaldo {
public:
    static std::shared_ptr<TVornConsultaBalancoPatrimonialDataSetModDuasColunas> New();

    IDataSetSaldo& Inicializar(const TnParametroConf& param) override;
    std::unique_ptr<fw::TnClientDataSet> CriarDataSet(const std::string& codigoEmpresa) override;
    void SetarDefinicaoFields(fw::TnClientDataSet& ds) override;
    void ConfigurarBandsCalculadas(fw::TnGerentecxGrid& grid) override;

private:
    TnParametroConf FParam;
};

} // namespace vorn::consulta_balanco
