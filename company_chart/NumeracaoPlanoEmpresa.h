#pragma once
// Reduced codes of a company chart: the reserved ranges (standard chart, clients, suppliers) and the free
// zone a new account takes its code from when the next code falls in one of them.

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/base/Erros.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vorn {

// No code left in the free zone of the company chart.
class EZonaLivreEsgotada : public fw::ENError {
public:
    using fw::ENError::ENError;
};

struct FaixasPlanoEspec {
    bool usaPadrao = false;
    // Client and supplier groups in use: their ranges are reserved.
    bool usaGrupos = false;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t minCli = 0;
    std::int64_t maxCli = 0;
    std::int64_t minFor = 0;
    std::int64_t maxFor = 0;

    static FaixasPlanoEspec De(const fw::TCfgPlanoEspec& cfg, bool usaGrupos);

    // All ranges are inclusive.
    bool NoPadrao(std::int64_t conta) const { return usaPadrao && conta >= min && conta <= max; }
    bool NoCliente(std::int64_t conta) const { return usaGrupos && conta >= minCli && conta <= maxCli; }
    bool NoFornecedor(std::int64_t conta) const { return usaGrupos && conta >= minFor && conta <= maxFor; }
    bool Reservada(std::int64_t conta) const {
        return NoPadrao(conta) || NoCliente(conta) || NoFornecedor(conta);
    }
    // The free zone lies above the standard range and, with groups, below the lower of the client and
    // supplier ranges: [InicioZonaLivre, FimZonaLivre).
    std::int64_t InicioZonaLivre() const { return max + 1; }
    std::optional<std::int64_t> FimZonaLivre() const;
};

// The highest code in use in [de, ate) (ate empty: no ceiling); nullopt when none.
using MaiorContaEntre =
    std::function<std::optional<std::int64_t>(std::int64_t de, std::optional<std::int64_t> ate)>;
// The lowest code not in use in [de, ate) (ate empty: no ceiling); nullopt when every code is in use.
using ContaLivreEntre =
    std::function<std::optional<std::int64_t>(std::int64_t de, std::optional<std::int64_t> ate)>;

// The code a new account takes: the candidate when no reserved range holds it, otherwise the code after the
// highest one used in the free zone (its start when the zone is empty) or, when that one is past the zone,
// the first code of the zone not in use. Raises EZonaLivreEsgotada only when every code of the zone is used.
std::int64_t ProporConta(const FaixasPlanoEspec& faixas, std::int64_t candidato, const MaiorContaEntre& maior,
                         const ContaLivreEntre& livre);

// A code proposed by another rule (the next code of a group) when it lies in the free zone; otherwise the
// first code of the zone not in use. Raises EZonaLivreEsgotada when there is none.
std::int64_t ContaNaZonaLivre(const FaixasPlanoEspec& faixas, std::int64_t proposta,
                              const ContaLivreEntre& livre);

// Checks a code proposed by another rule: inside the free zone's ceiling and outside every reserved range;
// raises EZonaLivreEsgotada otherwise.
void ExigirContaLivre(const FaixasPlanoEspec& faixas, std::int64_t conta);

} // namespace vorn
