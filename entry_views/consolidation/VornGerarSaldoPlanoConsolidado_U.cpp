/*
 * Runs the consolidation stages in a fixed order over one shared map of companies, which each
 * stage changes in place, and turns the outcome into datasets. The order matters because every
 * stage builds on the rows the earlier ones left.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidado_U.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/messages/Excecoes.h"

#include <exception>
#include <string>

namespace vorn {

TResultadoPlanoConsolidado TVornGerarSaldoPlanoConsolidado::Executar() {
    try {
        // An abort goes up unchanged, so callers can still tell it from a failure.
        return Gerar();
    } catch (const fw::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw fw::ENError(std::string("Não foi possivel gerar o saldo consolidado: ") + e.what());
    }
}

TResultadoPlanoConsolidado TVornGerarSaldoPlanoConsolidado::Gerar() {
    const auto factory = NovaFactorySaldoPlanoConsolidado();
    auto empresas = factory->RelacaoEmpresas(config_)->Executar();
    factory->CriarPlanoPorPeriodo(config_)->Executar(empresas);
    factory->TotalizarAnaliticas(config_)->Executar(empresas);
    factory->TotalizarSinteticas(config_)->Executar(empresas);
    factory->TotalizarValorEliminacao(config_)->Executar(empresas);
    TResultadoPlanoConsolidado resultado;
    // Companies without a chart or without rows get no key in the result, so callers must not
    // expect one for each member.
    for (const auto& [codigo, empresa] : empresas)
        if (empresa.cdsSaldoPlano && empresa.cdsSaldoPlano->QtdLinhas() > 0)
            resultado.emplace(codigo, empresa.cdsSaldoPlano->CriarDataSet());
    return resultado;
}

} // namespace vorn
