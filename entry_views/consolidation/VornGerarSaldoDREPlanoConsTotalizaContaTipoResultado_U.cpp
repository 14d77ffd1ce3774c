/*
 * Computes the result lines from the lines named in their details, adding or subtracting both
 * Saldo and SaldoAjustado. The details are read once and grouped by result line, then applied to
 * each company key. Operands are read straight from Valores, so the earlier stages must have left
 * their totals there. Elimination values are not combined.
 */
#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaTipoResultado_U.h"

#include "framework/db/RotinasSQL.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::consolidado_dre {
namespace {

// Rows of other types keep what the earlier stages gave them, even if details exist for their
// code.
bool EhLinhaResultadoTipoResultado(int tipo) {
    return tipo == 2 || tipo == 4 || tipo == 5;
}

struct DetalheTipoResultado {
    std::int64_t calculada = 0;
    bool soma = true;
};

} // namespace

void TnGerarSaldoDREPlanoConsTotalizaContaTipoResultado::Executar(TListaEmpresas& empresas,
                                                                  ISaldoPlanoConsolidado&) {
    const auto sql = fmt::format("SELECT D.CONTADRE, D.CONTADRECALC, D.OPERACAO FROM RELACAOEMPCONSOLIDADAS "
                                 "R JOIN PLANOGRUPOEMPRESACFG G "
                                 "ON G.CODIGOPLANOGRUPOEMP = R.CODIGOPLANOGRUPOEMP JOIN DREDETALHE D ON "
                                 "D.CODIGODRE = G.CODIGO{} WHERE "
                                 "R.CODIGORELACAOEMP = :pGrupo ORDER BY D.CONTADRE",
                                 SiglaDemonstracao(config_.TipoDemonstracao));
    std::map<std::int64_t, std::vector<DetalheTipoResultado>> detalhes;
    // Kept alive while its rows are read.
    const auto rs =
        fw::ExecutarSQLRO(fw::SessaoAtual().GetConexao(), sql, {fw::Variant(config_.GrupoEmpresarial)});
    // Only an OPERACAO of 1 adds; any other value, null included, subtracts.
    for (const auto& l : rs->Linhas())
        detalhes[l[0].AsInt64()].push_back({l[1].AsInt64(), !l[2].IsNull() && l[2].AsInt() == 1});
    if (config_.Progresso) config_.Progresso->Texto("Totalizando Contas de Resultado...");
    const auto& plano = *empresas.Plano;
    // Result lines in classification order: one reads the value another left before it.
    std::vector<std::size_t> resultados;
    for (const auto& [classif, indice] : plano.PorClassificacao)
        if (EhLinhaResultadoTipoResultado(plano.Linhas[indice].TipoConta)) resultados.push_back(indice);
    for (auto& [codigo, empresa] : empresas.Empresas) {
        for (const auto indice : resultados) {
            const auto it = detalhes.find(plano.Linhas[indice].CodigoConta);
            if (it == detalhes.end()) continue;
            fw::Decimal saldo;
            fw::Decimal ajustado;
            // With one detail adding a line of 500 and another subtracting a line of 200, saldo
            // becomes 0 + 500 - 200 = 300.
            for (const auto& d : it->second) {
                const auto linha = plano.PorLinha.find(d.calculada);
                // A detail that points to a line outside the plan is left out of the sum.
                if (linha == plano.PorLinha.end()) continue;
                const auto& v = empresa.Valores[linha->second];
                saldo += d.soma ? v.Saldo : -v.Saldo;
                ajustado += d.soma ? v.SaldoAjustado : -v.SaldoAjustado;
            }
            // Written only after the loop, so a line listed among its own details would be read
            // with its value from before this sum.
            empresa.Valores[indice].Saldo += saldo;
            empresa.Valores[indice].SaldoAjustado += ajustado;
        }
    }
}

} // namespace vorn::consolidado_dre
