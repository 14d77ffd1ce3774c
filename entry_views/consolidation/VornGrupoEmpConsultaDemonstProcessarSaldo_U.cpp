/*
 * Runs the consolidated statement process for one period at a time and returns the result object
 * held by that process. Config must come first, since GerarSaldoPeriodo reads the stored copy and
 * would otherwise send default values. Each run replaces the data module, so a returned reference
 * is good only until the next call or the end of the service.
 */
#include "entry_views/consolidation/VornGrupoEmpConsultaDemonstProcessarSaldo_U.h"

#include "entry_views/consolidation/VornDPGerarSaldoDREPlanoConsolidado_U.h"

namespace vorn::consulta_demonstracoes_grupo {

IProcessarSaldo& TnGrupoEmpConsultaDemonstProcessarSaldo::Config(const TConsultaDemonstConfig& config) {
    config_ = config;
    return *this;
}

consolidado_dre::TResultadoSaldoDRE&
TnGrupoEmpConsultaDemonstProcessarSaldo::GerarSaldoPeriodo(const TPeriodoSaldo& periodo) {
    const auto& c = config_;
    const auto sn = [](bool v) { return std::string(v ? "1" : "0"); };
    dm_.reset();
    dm_ = fw::CriarDMNovo("TVornDPGerarSaldoDREPlanoConsolidado");
    // The reference cast throws std::bad_cast if the module is not a parameter module.
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm_);
    processo.LimparParamsINI();
    // Values travel as text: language 0 goes as an empty string, while currency 0 goes as "0".
    processo.AplicarTextos({
        {"pTipoDemonstracao", std::to_string(c.TipoDemonstracao)},
        {"pTipoSaldoCtb", std::to_string(c.TipoSaldoCtb)},
        {"pGrupoEmpresarial", std::to_string(c.GrupoEmpresarial)},
        {"pCodigoEmpresa", c.CodigoEmpresa},
        {"pDataInicial", periodo.DataInicial.ToString()},
        {"pDataFinal", periodo.DataFinal.ToString()},
        {"pDetalharPorEmpresa", sn(c.DetalharPorEmpresa)},
        {"pFiltroOrigemLcto", c.FiltroOrigem},
        {"pCodigoIdioma", c.CodigoIdioma == 0 ? std::string() : std::to_string(c.CodigoIdioma)},
        {"pCodigoMoeda", std::to_string(c.CodigoMoeda)},
        {"pExibirValoresEliminacao", sn(c.ExibirValoresEliminacao)},
        {"pExibirValoresEliminacaoContaSintetica", sn(c.ExibirValoresEliminacaoContaSintetica)},
        {"pAplicarPercentualParticipacao", sn(c.AplicarPercentualParticipacao)},
        {"pExibirLctoAjuste", sn(c.ExibirLctoAjuste)},
    });
    processo.Executar();
    return processo.GetObjeto<consolidado_dre::TResultadoSaldoDRE>(kObjLstSaldoDRE);
}

} // namespace vorn::consulta_demonstracoes_grupo
