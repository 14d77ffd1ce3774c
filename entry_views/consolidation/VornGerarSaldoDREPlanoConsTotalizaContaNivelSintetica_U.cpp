#include "entry_views/consolidation/VornGerarSaldoDREPlanoConsTotalizaContaNivelSintetica_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/messages/Progresso.h"

#include <algorithm>

namespace vorn::consolidado_dre {

void TnGerarSaldoDREPlanoConsTotalizaContaNivelSintetica::Executar(TListaEmpresas& empresas,
                                                                   ISaldoPlanoConsolidado&) {
    if (config_.Progresso) config_.Progresso->Texto("Totalizando Contas Sintéticas...");
    const auto& plano = *empresas.Plano;
    // The plan lines in classification order, each with its ancestor lines present in the plan.
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> linhas;
    for (const auto& [classif, indice] : plano.PorClassificacao) {
        std::vector<std::size_t> ancestrais;
        for (auto pai = fw::RetirarUltimoNivelClassificacao(classif); !pai.empty();
             pai = fw::RetirarUltimoNivelClassificacao(pai))
            if (const auto it = plano.PorClassificacao.find(pai); it != plano.PorClassificacao.end())
                ancestrais.push_back(it->second);
        if (!ancestrais.empty()) linhas.emplace_back(indice, std::move(ancestrais));
    }
    for (auto& [codigo, empresa] : empresas.Empresas) {
        // Every value added is the one the line held before this stage.
        const auto antes = empresa.Valores;
        for (const auto& [indice, ancestrais] : linhas) {
            const auto& r = antes[indice];
            if (r.Saldo.IsZero()) continue;
            const int natureza = plano.Linhas[indice].Natureza;
            for (const auto a : ancestrais) {
                auto& p = empresa.Valores[a];
                const bool inverte = plano.Linhas[a].Natureza != natureza;
                p.Saldo += inverte ? -r.Saldo : r.Saldo;
                p.SaldoAjustado += inverte ? -r.SaldoAjustado : r.SaldoAjustado;
                if (config_.ExibirValoresEliminacaoContaSintetica) {
                    p.ValorEliminacaoDebito += r.ValorEliminacaoDebito;
                    p.ValorEliminacaoCredito += r.ValorEliminacaoCredito;
                }
            }
        }
    }
}

} // namespace vorn::consolidado_dre
