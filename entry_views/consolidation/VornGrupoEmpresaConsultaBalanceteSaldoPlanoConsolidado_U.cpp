/*
 * Runs the consolidated balance process with the panel's values plus two fixed ones, and returns
 * its balances by reference. The module stays in dm_, so that reference is good until the next
 * Executar or the end of the service.
 */
#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado_U.h"

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"

namespace vorn::consulta_balancete_grupo {

TResultadoPlanoConsolidado&
TnGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado::Executar(fw::TnDMPowerParam& p) {
    std::vector<std::pair<std::string, std::string>> textos;
    for (const char* alias :
         {"pTipoSaldoCtb", "pGrupoEmpresarial", "pDataInicial", "pDataFinal", "pDetalharPorEmpresa",
          "pFiltroOrigemLcto", "pCodigoIdioma", "pCodigoMoeda", "pExibirValoresEliminacao",
          "pAplicarPercentualParticipacao", "pExibirLctoAjuste"})
        textos.emplace_back(alias, p.Param(alias).GetAsString());
    // The panel and the process use different aliases here, which keeps it out of the loop.
    textos.emplace_back("pCodigoEmpresa", p.Param("pEmpresaBalancente").GetAsString());
    textos.emplace_back("pTipoAgruparData", "0");
    textos.emplace_back("pTotalizarSintetica", "1");
    dm_ = GerarSaldoPlanoConsolidadoPrivado(textos);
    return SaldosPlanoConsolidado(*dm_);
}

} // namespace vorn::consulta_balancete_grupo
