/*
 * Builds the classified text of an account in two ways, as an SQL expression for queries and as a
 * string in memory, and hides the analytic marker when a field is displayed. The stored or queried
 * text keeps the marker, because sorting depends on it.
 */
#include "framework/accounting/TextoClassificado.h"

#include "framework/base/Texto.h"
#include "framework/data/TnField.h"

#include <fmt/format.h>

namespace fw {
namespace {

constexpr std::string_view kMarcaAnaliticaTextoClassificado = "  .  ";

} // namespace

std::string ExpressaoTextoClassificado(std::string_view classificacao, std::string_view tipo,
                                       std::string_view descricao, int tamanho) {
    // SUBSTR rather than a cast: SQLite does not cut a text to the declared length.
    return fmt::format(
        "SUBSTR({0} || '  ' || CASE {1} WHEN 1 THEN ' ' WHEN 2 THEN '.' END || '  ' || {2}, 1, {3})",
        classificacao, tipo, descricao, tamanho);
}

std::string MontarTextoClassificado(std::string_view classificacao, int tipo, std::string_view descricao,
                                    std::size_t tamanho) {
    const auto texto = fmt::format("{}  {}  {}", classificacao, tipo == 2 ? "." : " ", descricao);
    return CortarUTF8(texto, tamanho);
}

std::string ExibirTextoClassificado(std::string_view texto, bool analitico) {
    std::string exibido(texto);
    if (!analitico) return exibido;
    // Only the first marker is replaced, so one inside the description stays. The five blanks keep
    // the width: "1.1  .  Caixa" becomes "1.1     Caixa".
    if (const auto pos = exibido.find(kMarcaAnaliticaTextoClassificado); pos != std::string::npos)
        exibido.replace(pos, kMarcaAnaliticaTextoClassificado.size(),
                        std::string(kMarcaAnaliticaTextoClassificado.size(), ' '));
    return exibido;
}

// The handler holds `campoTipo` by reference, so that field must live as long as the handler does.
// A null type counts as not analytic.
void LigarExibicaoClassificada(TnField& campo, const TnField& campoTipo, int tipoAnalitico) {
    campo.SetOnGetText([&campoTipo, tipoAnalitico](const TnField& f, std::string& texto, bool) {
        const bool analitico = !campoTipo.IsNull() && campoTipo.AsInteger() == tipoAnalitico;
        texto = ExibirTextoClassificado(f.AsString(), analitico);
    });
}

} // namespace fw
