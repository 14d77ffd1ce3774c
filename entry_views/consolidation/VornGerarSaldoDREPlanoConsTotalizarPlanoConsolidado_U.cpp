/*
 * Connects the consolidated balance process to the interface the statement stages read. Executar
 * turns the run's configuration into the text parameters of that process and keeps the data module
 * it returns, and DataSetSaldo hands out one key's dataset from that module. Executar must come
 * first, and the returned references depend on this object staying alive.
 */
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizarPlanoConsolidado_U.h"

#include "entry_views/consolidation/VornDPGerarSaldoPlanoConsolidado_U.h"
#include "framework/base/Erros.h"

#include <fmt/format.h>
#include <string>

namespace vorn::consolidado_dre {

ISaldoPlanoConsolidado&
TnGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado::Executar(const TConfigSaldoDRE& c) {
    const auto sn = [](bool v) { return std::string(v ? "1" : "0"); };
    // Date grouping and synthetic totals are fixed for statements, whatever the configuration
    // says. The eliminations use the same origin filter as the balances, and a language of 0 is
    // sent as an empty text.
    dm_ = GerarSaldoPlanoConsolidadoPrivado({
        {"pTipoSaldoCtb", std::to_string(c.TipoSaldoCtb)},
        {"pGrupoEmpresarial", std::to_string(c.GrupoEmpresarial)},
        {"pCodigoEmpresa", c.CodigoEmpresa},
        {"pDataInicial", c.DataInicial.ToString()},
        {"pDataFinal", c.DataFinal.ToString()},
        {"pTipoAgruparData", "0"},
        {"pTotalizarSintetica", "1"},
        {"pDetalharPorEmpresa", sn(c.DetalharPorEmpresa)},
        {"pFiltroOrigemLcto", c.FiltroOrigemLcto},
        {"pCodigoIdioma", c.CodigoIdioma == 0 ? std::string() : std::to_string(c.CodigoIdioma)},
        {"pCodigoMoeda", std::to_string(c.CodigoMoeda)},
        {"pExibirValoresEliminacao", sn(c.ExibirValoresEliminacao)},
        {"pFiltroOrigemLctoValoresEliminacao", c.FiltroOrigemLcto},
        {"pExibirValoresEliminacaoContaSintetica", sn(c.ExibirValoresEliminacaoContaSintetica)},
        {"pAplicarPercentualParticipacao", sn(c.AplicarPercentualParticipacao)},
        {"pExibirLctoAjuste", sn(c.ExibirLctoAjuste)},
    });
    return *this;
}

fw::TnClientDataSet& TnGrupoEmpresaConsultaBalanceteSaldoPlanoConsolidado::DataSetSaldo(int codigoEmpresa) {
    if (dm_) {
        auto& saldos = SaldosPlanoConsolidado(*dm_);
        // A key present with a null dataset is treated like an absent one, so the caller gets an
        // error and not an empty statement.
        if (const auto it = saldos.find(codigoEmpresa); it != saldos.end() && it->second) return *it->second;
    }
    throw fw::ENError(
        codigoEmpresa == 0
            ? std::string("O saldo consolidado do grupo não foi gerado.")
            : fmt::format("Empresa {}: o saldo consolidado da empresa não foi gerado.", codigoEmpresa));
}

} // namespace vorn::consolidado_dre
