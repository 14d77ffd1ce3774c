/*
 * Picks the reduced code of a new company account while keeping clear of the reserved ranges.
 * ProporConta handles a plain candidate and passes a replacement to ContaNaZonaLivre, which falls
 * back on the first gap and leaves the failure to ExigirContaLivre. The database stays outside:
 * the callers supply the two searches as functions over a half-open interval.
 */
#include "company_chart/NumeracaoPlanoEmpresa.h"

#include <algorithm>
#include <fmt/format.h>

namespace vorn {

FaixasPlanoEspec FaixasPlanoEspec::De(const fw::TCfgPlanoEspec& cfg, bool usaGrupos) {
    return {.usaPadrao = cfg.UsaPlanoPadrao,
            .usaGrupos = usaGrupos,
            .min = cfg.IntervaloMin,
            .max = cfg.IntervaloMax,
            .minCli = cfg.IntervaloMinCli,
            .maxCli = cfg.IntervaloMaxCli,
            .minFor = cfg.IntervaloMinFor,
            .maxFor = cfg.IntervaloMaxFor};
}

std::optional<std::int64_t> FaixasPlanoEspec::FimZonaLivre() const {
    if (!usaGrupos) return std::nullopt;
    // The ceiling is exclusive: with clients from 5000 and suppliers from 7000, the last free code
    // is 4999.
    return std::min(minCli, minFor);
}

void ExigirContaLivre(const FaixasPlanoEspec& faixas, std::int64_t conta) {
    const auto fim = faixas.FimZonaLivre();
    if ((fim && conta >= *fim) || faixas.Reservada(conta))
        throw EZonaLivreEsgotada(
            fmt::format("Não há código livre para uma nova conta: os códigos de {} a {} estão todos em uso e "
                        "os seguintes "
                        "estão reservados ao plano padrão ou às contas de clientes e fornecedores!",
                        faixas.InicioZonaLivre(), fim ? *fim - 1 : conta - 1));
}

std::int64_t ContaNaZonaLivre(const FaixasPlanoEspec& faixas, std::int64_t proposta,
                              const ContaLivreEntre& livre) {
    const auto fim = faixas.FimZonaLivre();
    if ((!fim || proposta < *fim) && !faixas.Reservada(proposta)) return proposta;
    // One code typed near the top of the zone must not hide the codes left below it.
    if (const auto vaga = livre(faixas.InicioZonaLivre(), fim); vaga && !faixas.Reservada(*vaga))
        return *vaga;
    // The proposal already failed this same test above, so the call raises and words the error.
    ExigirContaLivre(faixas, proposta);
    return proposta;
}

std::int64_t ProporConta(const FaixasPlanoEspec& faixas, std::int64_t candidato, const MaiorContaEntre& maior,
                         const ContaLivreEntre& livre) {
    if (!faixas.Reservada(candidato)) return candidato;
    const auto inicio = faixas.InicioZonaLivre();
    const auto usada = maior(inicio, faixas.FimZonaLivre());
    // With a standard maximum of 999 and a ceiling of 5000, a highest used code of 1200 gives
    // 1201; 4999 gives 5000, which sends the search back for a gap from 1000.
    return ContaNaZonaLivre(faixas, usada ? std::max(*usada + 1, inicio) : inicio, livre);
}

} // namespace vorn
