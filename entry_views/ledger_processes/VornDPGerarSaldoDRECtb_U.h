#pragma once
// The values of one statement plan (the lines of DRE under the plan the company's chart configuration names
// for the statement kind) for one company and period, in the result "cdsDRE": the statement lines, and one
// row per chart account related to a line. Values come from the related accounts' balances (the individual
// balance generator), formula lines, the Normal lines' subtrees and the result lines' calculation items, in
// that order; a line with a value stated under IFRS for the period takes that value before any of them, so
// everything computed from it uses it.
//
// Other modules use it as an engine, by class name:
//
//   auto dm = fw::CriarDMNovo("TVornDPGerarSaldoDRECtb");
//   auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
//   p.AplicarTextos({{"pCodigoEmpresa", "1"}, {"pTipoProcesso", "1"}, {"pDataInicial", "01/01/2024"},
//                    {"pDataFinal", "31/12/2024"}});
//   p.Executar();
//   auto& cds = p.Componente<fw::TnClientDataSet>("cdsDRE");
//
// The result is filled by the run only; nothing a client sends becomes its query.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPGerarSaldoDRECtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoDRECtb(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
};

} // namespace vorn
