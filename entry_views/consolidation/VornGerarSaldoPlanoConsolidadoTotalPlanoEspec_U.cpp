/*
 * Runs a balance engine for each member and passes its rows to a callback, one member at a time.
 * The callback is set first with ProcessarSaldo, then Executar walks the companies and their
 * periods in order. The first engine that fails ends the walk, so members before it have already
 * been handed over when the error reaches the caller.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoTotalPlanoEspec_U.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Progresso.h"

#include <fmt/format.h>
#include <string>

namespace vorn {

ITotalPlanoEspecifico&
TnGerarSaldoPlanoConsolidadoTotalPlanoEspec::ProcessarSaldo(TProcessarSaldo processar) {
    processar_ = std::move(processar);
    return *this;
}

// The callback gets references to the list's own entries and periods, not copies:
// TotalizarAnaliticas compares the period's address to recognise a member's first and last one.
ITotalPlanoEspecifico& TnGerarSaldoPlanoConsolidadoTotalPlanoEspec::Executar(const TListaEmpresas& empresas) {
    for (const auto& [codigo, empresa] : empresas) {
        if (codigo == 0) continue;
        for (const auto& periodo : empresa.Periodos)
            ExecutarPeriodo(empresa, periodo);
    }
    return *this;
}

void TnGerarSaldoPlanoConsolidadoTotalPlanoEspec::ExecutarPeriodo(const TDadosEmpresa& empresa,
                                                                  const TPeriodoMembro& periodo) {
    if (config_.Progresso) config_.Progresso->Texto("Carregando saldo plano especifico...");
    // A private instance: two runs, in one session or two, never share an engine.
    auto dm = fw::CriarDMNovo("TVornDPGerarSaldoCtbIndividual");
    auto* motor = dynamic_cast<fw::TnDMPowerParam*>(dm.get());
    if (motor == nullptr) throw fw::ENError("TVornDPGerarSaldoCtbIndividual não é um processo");
    motor->LimparParamsINI();
    motor->Param("pTipoSaldoCtb").SetAsInteger(static_cast<int>(config_.TipoSaldoCtb));
    motor->Param("pCodigoEmpresa").SetAsInteger(empresa.CodigoEmpresa);
    motor->Param("pCodigoEstab").SetValue("");
    motor->Param("pDataInicial").SetAsDate(periodo.DataInicial);
    motor->Param("pDataFinal").SetAsDate(periodo.DataFinal);
    motor->Param("pRelacionarEstab").SetValue("0");
    // The same grouping that shaped the grid's date slots, so that the engine's dates can be
    // matched to them.
    motor->Param("pTipoAgruparData").SetAsInteger(static_cast<int>(config_.TipoAgrupamento));
    // Fixed, whatever TotalizaSintetica asks for: the step that takes the rows adds up analytic
    // accounts and skips synthetic ones. The language is likewise left blank below, as
    // descriptions come from the group's chart.
    motor->Param("pTotalizarSintetica").SetValue("0");
    motor->Param("pFiltroOrigemLcto").SetValue(config_.FiltroOrigemLcto);
    motor->Param("pCodigoIdioma").SetValue("");
    motor->Param("pCodigoMoeda").SetAsInteger(config_.CodigoMoeda);
    motor->Param("pConsiderarFiltroLctoCtb").SetValue("1");
    // A member's failure names the member: the group's user reads which company to look at.
    try {
        // The engine can fail by throwing or by leaving an error in its message control. Raising
        // the second kind inside the try sends both through the same handler, so either one reads
        // "Empresa 7: ..." for company 7.
        motor->Executar();
        if (motor->ControleMensagem().TemErro()) throw fw::ENError(motor->ControleMensagem().ParaTexto());
    } catch (const std::exception& e) {
        throw fw::ENError(fmt::format("Empresa {}: {}", empresa.CodigoEmpresa, e.what()));
    }
    // The callback has to take what it needs before it returns, as the engine is destroyed right
    // after.
    if (processar_) processar_(empresa, periodo, motor->Resultado("nClientDataSet"));
    fw::DestruirDMDefinitivo(dm);
}

} // namespace vorn
