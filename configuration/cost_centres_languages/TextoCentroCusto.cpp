/*
 * Builds the cost-centre text in SQL and hides its type marker on display. The field's value keeps
 * the "." that the expression wrote for type 2; only the text handed to the screen is changed, so
 * sorting by the field is unaffected.
 */
#include "configuration/cost_centres_languages/TextoCentroCusto.h"

#include "framework/data/TnField.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Must match the blanks and the "." that the expression below puts together, or the marker stays
// visible.
constexpr std::string_view kMarcaAnalitica = "  .  ";
constexpr int kAnalitico = 2;

} // namespace

std::string ExpressaoTextoCentroCusto(std::string_view alias) {
    const std::string p = alias.empty() ? std::string() : std::string(alias) + ".";
    // SUBSTR rather than a cast: SQLite does not cut a text to the declared length.
    return fmt::format(
        "SUBSTR({0}CLASSIFCENTROCUSTO || '  ' || CASE {0}TIPOCENTROCUSTO WHEN 1 THEN ' ' WHEN 2 "
        "THEN '.' END || '  ' || {0}DESCRCENTROCUSTO, 1, {1})",
        p, kTamanhoTextoCentroCusto);
}

void LigarExibicaoCentroCusto(fw::TnField& campo, const fw::TnField& campoTipo) {
    // The handler holds campoTipo by reference, so that field must outlive it.
    campo.SetOnGetText([&campoTipo](const fw::TnField& f, std::string& texto, bool) {
        texto = f.AsString();
        if (campoTipo.IsNull() || campoTipo.AsInteger() != kAnalitico) return;
        if (const auto pos = texto.find(kMarcaAnalitica); pos != std::string::npos)
            texto.replace(pos, kMarcaAnalitica.size(), std::string(kMarcaAnalitica.size(), ' '));
    });
}

} // namespace vorn
