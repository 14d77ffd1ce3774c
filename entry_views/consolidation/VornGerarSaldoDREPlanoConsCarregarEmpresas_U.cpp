#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsCarregarEmpresas_U.h"

#include "framework/base/Erros.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::consolidado_dre {

TListaEmpresas TnGerarSaldoDREPlanoConsCarregarEmpresas::Executar() {
    if (config_.Progresso) config_.Progresso->Texto("Carregando grupo empresarial...");
    // A membership overlaps the period when it starts by its end and has not ended before its start.
    const auto rs = fw::ExecutarSQLRO(
        fw::SessaoAtual().GetConexao(),
        "SELECT D.CODIGOEMPRESA FROM RELACAOEMPCONSOLIDADASDET D WHERE D.CODIGORELACAOEMP = :pGrupo AND "
        "D.DATAINICIAL <= :pDataFinal AND (D.DATAFINAL IS NULL OR D.DATAFINAL >= :pDataInicial) ORDER BY "
        "D.CODIGOEMPRESA",
        {fw::Variant(config_.GrupoEmpresarial), fw::Variant(config_.DataFinal),
         fw::Variant(config_.DataInicial)});
    TListaEmpresas lista;
    lista.Empresas[0] = {.CodigoEmpresa = 0};
    bool algum = false;
    for (const auto& l : rs->Linhas()) {
        const int empresa = l[0].AsInt();
        if (!config_.CodigoEmpresa.empty() && !fw::CheckInInclusion(config_.CodigoEmpresa, empresa)) continue;
        algum = true;
        if (config_.DetalharPorEmpresa)
            lista.Empresas.try_emplace(empresa, TDadosEmpresa{.CodigoEmpresa = empresa});
    }
    if (!algum)
        throw fw::ENError(fmt::format(
            "O grupo de empresas selecionado não contêm nenhuma empresa que se enquadre no "
            "período informado. Verifique! \"{}\"",
            fw::GetMenuAction(fw::MontarMenu({fw::kModuloPadraoTela}), "actTVornDMRelacaoEmpConsolidadas")));
    return lista;
}

} // namespace vorn::consolidado_dre
