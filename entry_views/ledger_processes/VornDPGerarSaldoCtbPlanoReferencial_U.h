#pragma once
// The balances of a company's own chart carried to a referential chart (the federal revenue service's or
// the central bank's COSIF chart) through the company's account relations, one row per referential account,
// establishment and balance date, in the result "cdsSaldoPlanoRefer". Synthetic referential accounts total
// the analytic ones below them.
//
// Used as an engine by name as well:
//
//   auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoCtbPlanoReferencial", nullptr, "COSIF");
//   p.LimparParamsINI();
//   p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pCodigoPlanoRefer", "2"}, ...});
//   p.Executar();
//   auto& cds = p.Componente<fw::TnClientDataSet>("cdsSaldoPlanoRefer");
//   fw::DestruirDM("TVornDPGerarSaldoCtbPlanoReferencial", "COSIF");

#include "framework/dm/TnDMPowerParam.h"

#include <string>
#include <string_view>

namespace vorn {

class TVornDPGerarSaldoCtbPlanoReferencial : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoCtbPlanoReferencial(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

// The COSIF form of a classification: its first five levels laid out with the widths 1.1.1.2.2, missing
// levels as zeros ("1.1.2" gives "1.1.2.00.00"); "" gives the all-zero form "0.0.0.00.00".
std::string FormataClassifCosif(std::string_view classificacao);

} // namespace vorn
