/*
 * Reads the group's chart once and gives the consolidated entry, plus each member's when
 * DetalharPorEmpresa is set, an empty balance grid over it. Executar needs the company list
 * already filled and has to run before balances are added, since TotalizarAnaliticas returns at
 * once when entry 0 has no grid. The grids share one immutable chart and one set of date slots, so
 * an account index or slot number means the same in each of them.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoCriarPlanoPorPeriodo_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

namespace vorn {

// The translated description where the language has one, else the chart's own.
std::shared_ptr<const TPlanoGrupo> TnGerarSaldoPlanoConsolidadoCriarPlanoPorPeriodo::LerPlano() const {
    const bool traduzir = config_.CodigoIdioma != 0;
    const std::string descricao =
        traduzir
            ? "COALESCE((SELECT I.DESCRCONTA FROM PLANOGRUPOEMPRESAIDIOMA I WHERE I.CODIGOPLANOGRUPOEMP = "
              "P.CODIGOPLANOGRUPOEMP AND I.CODIGOCONTAGRUPOEMP = P.CODIGOCONTAGRUPOEMP AND I.CODIGOIDIOMA = "
              ":pIdioma), P.DESCRCONTA)"
            : "P.DESCRCONTA";
    // The values carry no names and follow the order of the placeholders in the text: :pIdioma
    // stands in the select list, ahead of :pCodigoPlano, so the language goes in first, and only
    // when the text uses it.
    fw::Valores valores;
    if (traduzir) valores.emplace_back(config_.CodigoIdioma);
    valores.emplace_back(config_.PlanoConsolidado);
    const auto rs = fw::ExecutarSQLRO(fw::SessaoAtual().GetConexao(),
                                      "SELECT P.CODIGOCONTAGRUPOEMP, P.CLASSIFCONTA, " + descricao +
                                          " AS DESCRCONTA, P.TIPOCONTA FROM PLANOGRUPOEMPRESACONTAS P WHERE "
                                          "P.CODIGOPLANOGRUPOEMP = :pCodigoPlano ORDER BY P.CLASSIFCONTA",
                                      valores);
    std::vector<TContaPlanoGrupo> contas;
    contas.reserve(rs->RecordCount());
    for (const auto& l : rs->Linhas())
        contas.push_back({.Codigo = l[0].AsInt64(),
                          .Classif = l[1].AsString(),
                          .Descr = l[2].AsString(),
                          .Tipo = l[3].IsNull() ? 0 : l[3].AsInt(),
                          .Pai = -1,
                          .Niveis = 0});
    return std::make_shared<const TPlanoGrupo>(std::move(contas));
}

void TnGerarSaldoPlanoConsolidadoCriarPlanoPorPeriodo::Executar(TListaEmpresas& empresas) {
    const auto plano = LerPlano();
    const auto periodos = std::make_shared<const TPeriodosSaldo>(config_.DataInicial, config_.DataFinal,
                                                                 config_.TipoAgrupamento);
    for (auto& [codigo, empresa] : empresas) {
        // Members skipped here keep a null cdsSaldoPlano, which TotalizarAnaliticas tests to tell
        // whether a member wants its own detail.
        if (codigo != 0 && !config_.DetalharPorEmpresa) continue;
        if (config_.Progresso) config_.Progresso->Texto("Estruturando o Plano Consolidado...");
        empresa.cdsSaldoPlano = std::make_shared<TSaldoPlano>(plano, periodos);
    }
}

} // namespace vorn
