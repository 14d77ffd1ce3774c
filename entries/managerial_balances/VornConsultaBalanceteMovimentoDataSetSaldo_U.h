#pragma once
// The result dataset of the movement trial balance: its fields (a debit, credit and movement column per
// month when the movement is split by month) and their display rules.

#include "entries/managerial_balances/VornConsultaBalanceteMovimentoInterfaces_U.h"

#include <memory>
#include <string>
#include <vector>

namespace vorn {

class TVornConsultaBalanceteMovimentoDataSetSaldo : public IDataSetSaldo {
public:
    static std::shared_ptr<TVornConsultaBalanceteMovimentoDataSetSaldo> New();

    IDataSetSaldo& Inicializar(const TnParametroConf& param) override;
    std::unique_ptr<fw::TnClientDataSet> CriarDataSet() override;
    void Configurar() override;
    void SetarDefinicaoFields(fw::TnClientDataSet& ds) override;

    // The months of the value columns, "mmyyyy", from the month of `inicio` through `fim`; none when `fim`
    // comes first.
    static std::vector<std::string> Meses(fw::Data inicio, fw::Data fim);

private:
    TnParametroConf FParam;
    std::unique_ptr<fw::TnClientDataSet> cdsSaldo;
};

} // namespace vorn
