#pragma once
// Fills one language column of a chart's translation grid by machine translation: the cells that are
// exactly empty, in account-number order, in batches of up to 100, one provider call per batch. A batch is
// applied whole or not at all; a failed call, an empty or mismatched reply or a cancel ends the pass with a
// message, keeping what the earlier batches filled, so that the next pass goes on with the cells still
// empty.

#include "core/standard_chart/VornConfigurarIdiomaInterfaces_U.h"

#include <functional>
#include <string>
#include <vector>

namespace fw {
class IProgresso;
class ITradutorAutomatico;
} // namespace fw

namespace vorn {

inline constexpr std::size_t kTamanhoLoteTraducaoPlano = 100;

struct OpcoesTraducaoPlano {
    // The grid's language column, "IDIOMA2".
    std::string campo;
    // The provider's code of the target language ("en").
    std::string idiomaDestino;
    // Unattended runs save each batch in its own transaction; on a screen the user saves.
    bool gravarCadaLote = false;
    fw::IProgresso* progresso = nullptr;
    std::function<bool()> cancelado;
};

struct ResultadoTraducaoPlano {
    int lotes = 0;
    int traduzidas = 0;
    bool concluida = false;
    // Why the pass stopped early; empty when it finished.
    std::string falha;
    // Texts that had to be shortened to fit, naming their accounts.
    std::vector<std::string> avisos;
};

// Raises ENError when `campo` is not a language column of the grid.
ResultadoTraducaoPlano TraduzirPlanoContas(IConfigIdiomas& config, fw::ITradutorAutomatico& tradutor,
                                           const OpcoesTraducaoPlano& opcoes);

// A provider's line as a description: every letter kept, "|" dropped, blanks trimmed.
std::string LimparLinhaTraduzida(std::string_view linha);

} // namespace vorn
