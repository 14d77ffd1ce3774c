/*
 * Builds the statement plan as one flat list and prepares the value rows that go with it. One
 * query unites the statement's lines with the group accounts related to them, and each company key
 * then gets one zeroed value row per plan row. Index i therefore means the same row in Linhas and
 * in Valores. The totalling stages rely on that, so this must run before them and the plan must
 * not be reordered afterwards.
 */
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsolidadoCarregarPlano_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::consolidado_dre {

void TnGerarSaldoDREPlanoConsolidadoCarregarPlano::Executar(TListaEmpresas& empresas,
                                                            ISaldoPlanoConsolidado&) {
    if (config_.Progresso) config_.Progresso->Texto("Carregando Plano de Demonstração...");
    // The column is one of three fixed names, never typed text.
    const auto coluna = fmt::format("G.CODIGO{}", SiglaDemonstracao(config_.TipoDemonstracao));
    // Account rows borrow the classification, print flag, balance kind and nature of their line,
    // so ordering by classification, origin and code puts a line directly before its accounts.
    // Descriptions fall back to the untranslated text when the language has none.
    const auto sql = fmt::format(
        "SELECT 1 AS ORIGEM, D.CONTADRE AS CODIGOCONTA, D.CLASSIFCONTADRE, D.TIPOCONTADRE, "
        "COALESCE(I.DESCRCONTADRE, D.DESCRCONTADRE) AS DESCRCONTADRE, D.IMPRIMIRCONTADRE, "
        "D.TIPOSALDOCONTACTB, "
        "D.NATUREZACONTADRE, D.CONTADRE AS LINHA FROM RELACAOEMPCONSOLIDADAS R JOIN PLANOGRUPOEMPRESACFG G "
        "ON "
        "G.CODIGOPLANOGRUPOEMP = R.CODIGOPLANOGRUPOEMP JOIN DRE D ON D.CODIGODRE = {0} LEFT JOIN DREIDIOMA I "
        "ON "
        "I.CODIGODRE = D.CODIGODRE AND I.CONTADRE = D.CONTADRE AND I.CODIGOIDIOMA = :pIdioma WHERE "
        "R.CODIGORELACAOEMP = :pGrupo "
        "UNION ALL "
        "SELECT 2, P.CODIGOCONTAGRUPOEMP, D.CLASSIFCONTADRE, 1, COALESCE(O.DESCRCONTA, P.DESCRCONTA), "
        "D.IMPRIMIRCONTADRE, D.TIPOSALDOCONTACTB, D.NATUREZACONTADRE, D.CONTADRE FROM RELACAOEMPCONSOLIDADAS "
        "R "
        "JOIN PLANOGRUPOEMPRESACFG G ON G.CODIGOPLANOGRUPOEMP = R.CODIGOPLANOGRUPOEMP JOIN "
        "GRUPOEMPCFGDEMONSTRACOES C ON C.CODIGOPLANOGRUPOEMP = G.CODIGOPLANOGRUPOEMP AND "
        "C.CODIGODEMONSTRACAO = "
        "{0} JOIN DRE D ON D.CODIGODRE = C.CODIGODEMONSTRACAO AND D.CONTADRE = C.CONTADEMONSTRACAO JOIN "
        "PLANOGRUPOEMPRESACONTAS P ON P.CODIGOPLANOGRUPOEMP = G.CODIGOPLANOGRUPOEMP AND "
        "P.CODIGOCONTAGRUPOEMP = "
        "C.CODIGOCONTAGRUPOEMP LEFT JOIN PLANOGRUPOEMPRESAIDIOMA O ON O.CODIGOPLANOGRUPOEMP = "
        "P.CODIGOPLANOGRUPOEMP AND O.CODIGOCONTAGRUPOEMP = P.CODIGOCONTAGRUPOEMP AND O.CODIGOIDIOMA = "
        ":pIdioma "
        "WHERE R.CODIGORELACAOEMP = :pGrupo ORDER BY 3, 1, 2",
        coluna);
    // Both names occur in each half of the union; the values follow the order in which the names
    // first appear, language and then group.
    const auto rs =
        fw::ExecutarSQLRO(fw::SessaoAtual().GetConexao(), sql,
                          {fw::Variant(config_.CodigoIdioma), fw::Variant(config_.GrupoEmpresarial)});
    auto plano = std::make_shared<TPlanoDRE>();
    for (const auto& l : rs->Linhas()) {
        const int origem = l[0].AsInt();
        // The suffix keeps accounts below their line in later sorts by classification: an account
        // under 1.01 becomes 1.01.000, which falls after 1.01 and before 1.01.001. A null type
        // counts as a normal line, and the other null numbers become 0.
        plano->Acrescentar({.CodigoConta = l[1].AsInt64(),
                            .ClassifConta = l[2].AsString() + (origem == kOrigemConta ? ".000" : ""),
                            .TipoConta = l[3].IsNull() ? kTipoLinhaNormal : l[3].AsInt(),
                            .DescrConta = l[4].AsString(),
                            .Origem = origem,
                            .Imprimir = l[5].IsNull() ? 0 : l[5].AsInt(),
                            .TipoSaldo = l[6].IsNull() ? 0 : l[6].AsInt(),
                            .Natureza = l[7].IsNull() ? 0 : l[7].AsInt(),
                            .Linha = l[8].AsInt64()});
    }
    if (config_.Progresso) config_.Progresso->Texto("Estruturando o Plano de Demonstração...");
    // Needs the plan's row count, so it comes before the move below, which leaves plano empty.
    // assign also discards any earlier values.
    for (auto& [codigo, empresa] : empresas.Empresas)
        empresa.Valores.assign(plano->Linhas.size(), TValoresDRE{});
    empresas.Plano = std::move(plano);
}

} // namespace vorn::consolidado_dre
