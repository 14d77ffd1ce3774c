#pragma once
// The text lookups show for an account or a statement line: classification, two blanks, a marker (a blank
// for a synthetic item, "." for an analytic one), two blanks and the description. Sorting by it puts every
// synthetic item right before its descendants; on display the marker of an analytic item is hidden.

#include <string>
#include <string_view>

namespace fw {

class TnField;

// The SQL expression building the text from the three columns, cut to `tamanho` characters; works on both
// dialects.
std::string ExpressaoTextoClassificado(std::string_view classificacao, std::string_view tipo,
                                       std::string_view descricao, int tamanho);

// The same text built in memory.
std::string MontarTextoClassificado(std::string_view classificacao, int tipo, std::string_view descricao,
                                    std::size_t tamanho);

// For an analytic item the first "  .  " of the text is shown as five blanks; other texts as they are.
std::string ExibirTextoClassificado(std::string_view texto, bool analitico);

// Shows `campo` through ExibirTextoClassificado, analytic when `campoTipo` holds `tipoAnalitico`.
void LigarExibicaoClassificada(TnField& campo, const TnField& campoTipo, int tipoAnalitico = 2);

} // namespace fw
