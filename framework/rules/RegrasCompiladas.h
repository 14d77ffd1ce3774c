#pragma once
// The rules of one field or parameter item, compiled once from their texts.

#include "framework/data/TnFieldDefinicao.h"
#include "framework/rules/ExpressaoRegra.h"

#include <map>
#include <set>
#include <string>

namespace fw {

enum class TipoRegra {
    Habilitado,
    Visivel,
    Requerido,
    Limpar,
    ValorForcado,
    ValorProposto,
    Mascara,
    Estilo,
    Informacao
};

struct RegrasCompiladas {
    // Only the kinds that have a rule.
    std::map<TipoRegra, ExpressaoRegra> regras;

    // Every field and item the rules read (ASCII upper case): when one changes, the rules are evaluated
    // again.
    std::set<std::string> Referencias() const;

    // Blank texts give no rule. Throws ERegraInvalida for the first text that does not compile.
    static RegrasCompiladas De(const RegrasCampo& textos);
};

} // namespace fw
