#include "entry_views/consolidation/VornGrupoEmpresaConsultaBalancoSaldoPlanoConsolidado_U.h"

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"

namespace vorn::consulta_balanco_grupo {

TResultadoPlanoConsolidado&
TnGrupoEmpresaConsultaBalancoSaldoPlanoConsolidado::GerarSaldoData(fw::Data data) {
    const auto& c = config_;
    const auto sn = [](bool v) { return std::string(v ? "1" : "0"); };
    dm_ = GerarSaldoPlanoConsolidadoPrivado({
        {"pTipoSaldoCtb", "0"},
        {"pGrupoEmpresarial", std::to_string(c.GrupoEmpresarial)},
        {"pCodigoEmpresa", c.CodigoEmpresa},
        {"pDataInicial", data.ToString()},
        {"pDataFinal", data.ToString()},
        {"pTipoAgruparData", "0"},
        {"pTotalizarSintetica", "1"},
        {"pDetalharPorEmpresa", sn(c.DetalharPorEmpresa)},
        {"pFiltroOrigemLcto", ""},
        {"pCodigoIdioma", c.CodigoIdioma == 0 ? std::string() : std::to_string(c.CodigoIdioma)},
        {"pCodigoMoeda", std::to_string(c.CodigoMoeda)},
        {"pExibirValoresEliminacao", sn(c.ExibirValoresEliminacao)},
        {"pAplicarPercentualParticipacao", sn(c.AplicarPercentualParticipacao)},
        {"pExibirLctoAjuste", sn(c.ExibirLctoAjuste)},
    });
    return SaldosPlanoConsolidado(*dm_);
}

} // namespace vorn::consulta_balanco_grupo
