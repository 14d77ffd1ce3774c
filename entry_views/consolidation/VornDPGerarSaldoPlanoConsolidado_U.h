#pragma once
// "Gerar Saldos Contábeis Plano Consolidado": the consolidated balances of a business group's chart per date
// slot, for the group and optionally per member, with eliminations and holding adjustments.
//
// Callers use it as an engine, each on an instance of its own:
//
//   auto dm = GerarSaldoPlanoConsolidadoPrivado({{"pGrupoEmpresarial", "1"}, {"pDataInicial", "01/01/2025"},
//                                                {"pDataFinal", "31/01/2025"}});
//   auto& saldos = SaldosPlanoConsolidado(*dm); // 0: the group
//
// The published datasets live until the next run or the instance's end.

#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoInterfaces_U.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>
#include <utility>
#include <vector>

namespace vorn {

inline constexpr const char* kObjLstPlanoConsolidado = "LstPlanoConsolidado";

class TVornDPGerarSaldoPlanoConsolidado : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarSaldoPlanoConsolidado(fw::Sessao& s);

    // The configuration the panel asks for.
    TPlanoConsolidadoConfig LerConfig();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    // Eliminations belong to the whole group: a selection that leaves a member of the period out turns them
    // off.
    bool SelecaoCobreGrupo(const TPlanoConsolidadoConfig& config) const;
    void PreencherResultado(const TResultadoPlanoConsolidado& saldos);
};

// A run on a new instance that the caller owns: saved values cleared, then `textos` (alias, text) applied.
fw::PtrDM GerarSaldoPlanoConsolidadoPrivado(const std::vector<std::pair<std::string, std::string>>& textos);
// What the instance published under kObjLstPlanoConsolidado.
TResultadoPlanoConsolidado& SaldosPlanoConsolidado(const fw::TnDM& dm);

} // namespace vorn
