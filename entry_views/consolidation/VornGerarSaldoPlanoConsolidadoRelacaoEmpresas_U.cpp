/*
 * Builds the company list the rest of the pipeline works on: one query finds the membership rows
 * that overlap the requested period, and each is clipped to it and merged into its company's
 * entry. Entry 0 stands for the group, covers the whole period and has no Periodos, so code that
 * takes the first period must leave it out. The merge relies on the query's order by company and
 * start date.
 */
#include "entry_views/consolidation/VornGerarSaldoPlanoConsolidadoRelacaoEmpresas_U.h"

#include "framework/base/Erros.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/Registro.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {

TListaEmpresas TnGerarSaldoPlanoConsolidadoRelacaoEmpresas::Executar() {
    // Two spans overlap when each starts no later than the other ends; a null DATAFINAL is a
    // membership still open. For a request over days 10 to 20, a row ending on day 10 or starting
    // on day 20 still counts.
    const auto sql =
        "SELECT D.CODIGOEMPRESA, D.DATAINICIAL, D.DATAFINAL, D.PERCENTPARTICIPACAO FROM "
        "RELACAOEMPCONSOLIDADASDET D WHERE D.CODIGORELACAOEMP = :pGrupoEmpresarial AND "
        "D.DATAINICIAL <= :pDataFinal AND (D.DATAFINAL IS NULL OR D.DATAFINAL >= :pDataInicial)" +
        fw::FiltroInclusion("D.CODIGOEMPRESA", config_.CodigoEmpresa, fw::TipoFiltro::Numerico, true) +
        " ORDER BY D.CODIGOEMPRESA, D.DATAINICIAL";
    // Bound in the order the placeholders appear, so the final date comes before the initial one.
    const auto rs = fw::ExecutarSQLRO(fw::SessaoAtual().GetConexao(), sql,
                                      {fw::Variant(config_.GrupoEmpresarial), fw::Variant(config_.DataFinal),
                                       fw::Variant(config_.DataInicial)});
    if (rs->RecordCount() == 0)
        throw fw::ENError(
            "O grupo de empresas selecionado não contêm nenhuma empresa que se enquadre no período "
            "informado. Verifique! \"" +
            fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}), "actTVornDMRelacaoEmpConsolidadas") +
            "\"");
    TListaEmpresas empresas;
    empresas[0] = TDadosEmpresa{.CodigoEmpresa = 0,
                                .DataInicial = config_.DataInicial,
                                .DataFinal = config_.DataFinal,
                                .PercentualParticipacao = fw::Decimal(0),
                                .Periodos = {},
                                .cdsSaldoPlano = nullptr};
    for (const auto& linha : rs->Linhas()) {
        const int codigo = linha[0].AsInt();
        // The group's figures carry every member's: a user who may not see a member sees none of them.
        fw::SessaoAtual().ExigirEmpresa(codigo);
        // For a request over days 10 to 20, a row over days 5 to 15 becomes 10 to 15, and one open
        // since day 12 becomes 12 to 20.
        const TPeriodoMembro periodo{
            .DataInicial = std::max(linha[1].AsData(), config_.DataInicial),
            .DataFinal =
                linha[2].IsNull() ? config_.DataFinal : std::min(linha[2].AsData(), config_.DataFinal),
            .PercentualParticipacao = linha[3].IsNull() ? fw::Decimal(0) : linha[3].AsDecimal()};
        // Only a company's first row sets its start and percentage; later ones can just push the
        // end forward. Rows over days 10 to 12 at 60 and 16 to 18 at 80 give one span, 10 to 18,
        // at 60.
        auto [it, nova] = empresas.try_emplace(codigo);
        auto& e = it->second;
        if (nova) {
            e.CodigoEmpresa = codigo;
            e.DataInicial = periodo.DataInicial;
            e.PercentualParticipacao = periodo.PercentualParticipacao;
            e.Periodos.push_back(periodo);
        }
        // A company that left and came back is one span, gap included: its row's opening plus its
        // movement is its closing.
        e.DataFinal = std::max(e.DataFinal, periodo.DataFinal);
        e.Periodos.front().DataFinal = e.DataFinal;
    }
    return empresas;
}

} // namespace vorn
