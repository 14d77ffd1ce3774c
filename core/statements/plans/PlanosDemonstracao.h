#pragma once
// What the statement-plan screens share: the plan's header as stored and its line types.

#include "framework/db/Conexao.h"

#include <cstdint>
#include <optional>
#include <string>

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
// The line types a plan of the kind offers: the result variants only in a DRE.
std::string ListaTiposLinha(int tipoDemonstracao);

} // namespace vorn
