#pragma once
// The filter language of the in-memory datasets. A filter text is compiled once into a tree and then
// evaluated for each record.
//
//   conditions   a = b, a <> b (also !=), <, >, <=, >=; a [not] like 'pattern'; a [not] in (lit, ...);
//                a is [not] null; joined by not, and, or (that precedence) and parentheses
//   operands     fields (NAME, [NAME WITH BLANKS], "NAME"), literals, upper(operand), lower(operand)
//   literals     numbers (12, 12.5, -3), 'text' with '' for a quote, true, false, null; dates are
//                written as text ('yyyy-mm-dd' or 'dd/mm/yyyy', with an optional time)
// Keywords and field names ignore ASCII case. Every literal ValorParaFiltro writes reads back.
//
// Comparing values:
//   numbers      exact decimals, whatever the kind (int, int64, decimal, double)
//   texts        byte by byte (UTF-8 order), case-sensitive; LIKE too, with % (any run) and _ (one
//                character); upper/lower map accented letters as well
//   text with a number, date or boolean: the text is read as that kind, and a text that cannot be read
//                raises EFiltroInvalido; a boolean is also 1 or 0 next to a number
//   null         any comparison, LIKE or IN involving a null value is false, so `x <> null` and
//                `x not in (1, null)` are false while `not (x = null)` is true; use IS [NOT] NULL
// Values that are not text (numbers, dates, booleans) go through LIKE and upper/lower as their canonical
// text ("12.5", "2024-01-31", "1").

#include "framework/base/Variant.h"
#include "framework/db/LiteraisSQL.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The values of the record being filtered.
class AcessoCampos {
public:
    virtual ~AcessoCampos() = default;
    // nullopt when there is no such field; names are passed as the filter writes them.
    virtual std::optional<Variant> Valor(std::string_view campo) const = 0;
};

// One of a filter's leading conditions: `field = literal` (a literal other than null), or `field IS [NOT]
// NULL` (no value).
struct CondicaoCampoFiltro {
    std::string campo;
    std::optional<Variant> valor;
};

// A compiled filter; copies share the compiled tree, which never changes.
class ExpressaoFiltro {
public:
    // The empty filter, which accepts every record.
    ExpressaoFiltro() = default;

    // A blank text gives the empty filter. Throws EFiltroInvalido naming the token and its position.
    static ExpressaoFiltro Compilar(std::string_view texto);

    // Throws EFiltroInvalido on a field the record does not have and on a value that cannot be compared.
    // Fields are read only as far as the and/or chain needs them.
    bool Avaliar(const AcessoCampos& campos) const;

    // The fields the filter reads, once each, in order of first use.
    std::vector<std::string> Campos() const;

    bool Vazia() const { return !programa_; }

    // The conditions of that kind the filter starts with, in order, up to the first of another kind: those
    // of its AND chain (or the filter itself when it is one). The and/or chain stops at the first that
    // fails, so a record failing one is not read any further.
    std::vector<CondicaoCampoFiltro> CondicoesIniciais() const;

private:
    struct Programa;
    explicit ExpressaoFiltro(std::shared_ptr<const Programa> programa) : programa_(std::move(programa)) {}
    std::shared_ptr<const Programa> programa_;
};

} // namespace fw
