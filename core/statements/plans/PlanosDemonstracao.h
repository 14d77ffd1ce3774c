#pragma once
// What the statement-plan screens share: the plan's header as stored and its line types.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

// Line types (DRE.TIPOCONTADRE).
inline constexpr int kLinhaNormal = 1;
inline constexpr int kLinhaResultado = 2;
inline constexpr int kLinhaFormula = 3;
inline constexpr int kLinhaResultadoLiquido = 4;
inline constexpr int kLinhaResultadoAgrupado = 5;

// Lines valued from calculation items.
constexpr bool EhLinhaDeResultado(int tipo) {
    return tipo == kLinhaResultado || tipo == kLinhaResultadoLiquido || tipo == kLinhaResultadoAgrupado;
}

struct CabecalhoPlano {
    std::string mascara;
    int tipoDemonstracao = 0;
};

// The plan's header as saved; nullopt when there is none.
std::optional<CabecalhoPlano> LerCabecalhoPlano(fw::Conexao& con, std::int64_t codigoDre);
// Whether the plan has at least one line.
bool PlanoTemLinhas(fw::Conexao& con, std::int64_t codigoDre);
// A line's classification typed under the plan's mask, laid out as a chart's is; unlike a chart's, the
// mask's first level may have any width ("999.999", "99.99"). An empty mask keeps the text. Throws
// EClassificacaoInvalida when it does not fit.
std::string FormatarClassificacaoDemonstracao(const std::string& mascara, const std::string& texto);
// The lines of a plan as a screen holds them before saving: line -> its formula, nullopt when it is not a
// formula line.
using LinhasFormulaPendentes = std::map<std::int64_t, std::optional<std::string>>;

// Why formula line `linha` of plan `codigoDre` cannot be saved with `formula` for the lines it names (a line
// that is not one of the plan's formula lines, or a way back to itself), or nullopt. The other lines are read
// as saved, except those `pendentes` holds.
std::optional<std::string> ReferenciasFormulaLinha(fw::Conexao& con, std::int64_t codigoDre,
                                                   std::int64_t linha, const std::string& formula,
                                                   const LinhasFormulaPendentes& pendentes = {});
// The formula lines of plan `codigoDre` other than `linha` whose formulas name `linha`, in order. The lines
// are read as saved, except those `pendentes` holds.
std::vector<std::int64_t> LinhasQueReferemLinha(fw::Conexao& con, std::int64_t codigoDre, std::int64_t linha,
                                                const LinhasFormulaPendentes& pendentes = {});
// Why line `linha` cannot be deleted (`exclusao`) or stop being a formula line while other formula lines
// name it, or nullopt when none does.
std::optional<std::string> RecusaLinhaReferida(fw::Conexao& con, std::int64_t codigoDre, std::int64_t linha,
                                               bool exclusao, const LinhasFormulaPendentes& pendentes = {});
// The line types a plan of the kind offers: the result variants only in a DRE.
std::string ListaTiposLinha(int tipoDemonstracao);

} // namespace vorn
