#pragma once
// The standard balance-sheet result: one column of accounts, assets then liabilities.

#include "core/statements/consultations/VornConsultaBalancoPatrimonialInterfaces_U.h"

namespace vorn::consulta_balanco {

class TVornConsultaBalancoPatrimonialDataSetSaldo : public IDataSetSaldo {
public:
    static std::shared_ptr<TVornConsultaBalancoPatrimonialDataSetSaldo> New();

    IDataSetSaldo& Inicializar(const TnParametroConf& param) override;
    std::unique_ptr<fw::TnClientDataSet> CriarDataSet(const std::string& codigoEmpresa) override;
    void SetarDefinicaoFields(fw::TnClientDataSet& ds) override;
    void ConfigurarBandsCalculadas(fw::TnGerentecxGrid& grid) override;

    // The columns of one side, with a prefix ("Ativo", "Passivo") or none.
    static void CriarCampos(fw::TnClientDataSet& ds, const std::string& prefixo);
    static void DefinirCampos(fw::TnClientDataSet& ds, const std::string& prefixo,
                              const TnParametroConf& param);
    // The company's bands ("Empresa", "CNPJ", "BalancoPatrimonial") and the issue date's ("Emissao").
    static void BandasCabecalho(fw::TnGerentecxGrid& grid, const TnParametroConf& param);

private:
    TnParametroConf FParam;
};

// Today, the user and the base date as the headers show them.
std::string DataBandaBalancoPatrimonial(fw::Data d);

} // namespace vorn::consulta_balanco
