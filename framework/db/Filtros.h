#pragma once
// WHERE conditions built from user input. Every value goes through the SQL literal rules and every column
// name must be a plain identifier (EValorSQLInvalido otherwise), so nothing typed by a user can change the
// statement.
//
// Interval texts: items separated by ';', each a code or a range "a..b"; blanks around items and codes
// are ignored and so are empty items ("1; 3..7;;10").

#include "framework/base/Variant.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/TipoCampo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

enum class TipoFiltro {
    Numerico = 1, // codes are whole numbers
    Texto = 2,    // codes are texts, written as quoted literals
};

// How FilterInterval wraps its condition.
enum ModoIntervalo : int {
    ModoIntervaloNormal = 0,         // "(col in (1,2) or col between 5 and 9)"; no parentheses for one part
    ModoIntervaloSemParenteses = 1,  // "col in (1,2) or col between 5 and 9"
    ModoIntervaloNegado = 2,         // "not (col in (1,2) or col between 5 and 9)"
    ModoIntervaloNegadoComNulos = 3, // "(col is null or not (...))": rows without a code are kept too
};

// The items of an interval text as (from, to); a single code gives from == to. Numeric codes come back
// in canonical form ("007" -> "7"). Throws EFiltroInvalido on text outside the grammar, on a code that
// is not a whole number (numeric kind) and on a numeric range whose start is above its end.
std::vector<std::pair<std::string, std::string>> ParseIntervalo(std::string_view texto,
                                                                TipoFiltro tipo = TipoFiltro::Numerico);

// The condition selecting the codes of an interval text; "" when the text holds no item. Single codes
// are gathered into IN lists of at most 500 items, ranges become BETWEEN, parts are joined by " or ".
// `comAnd` puts " and " in front of a non-empty condition. `modo` is a ModoIntervalo.
std::string FilterInterval(const std::string& coluna, std::string_view texto,
                           TipoFiltro tipo = TipoFiltro::Numerico, bool comAnd = false, int modo = 0);

// The same condition with the codes bound: " and (COL = :pFiltro0 or COL between :pFiltro1 and :pFiltro2)",
// the values appended to `valores` (the names count on from its size, so several filters share one list);
// "" for a text without items. Numeric codes are bound as whole numbers, texts as texts. Throws
// EFiltroInvalido as ParseIntervalo does.
std::string FiltroIntervaloVinculado(std::string_view coluna, std::string_view texto,
                                     std::vector<Variant>& valores, TipoFiltro tipo = TipoFiltro::Numerico);

// The codes of an interval text (FilterInterval in the normal mode).
std::string FiltroInclusion(const std::string& coluna, std::string_view texto,
                            TipoFiltro tipo = TipoFiltro::Numerico, bool comAnd = false);

// "col between de and ate"; with one side null or blank, "col >= de" or "col <= ate"; both empty give "".
std::string FiltroEntre(const std::string& coluna, const Variant& de, const Variant& ate,
                        TipoCampo tipo = TipoCampo::Desconhecido, bool comAnd = false);

// "col = v", "col <> v", "col >= v", "col <= v"; a null value gives IS NULL / IS NOT NULL for = and <>.
std::string FiltroIgual(const std::string& coluna, const Variant& valor,
                        TipoCampo tipo = TipoCampo::Desconhecido, bool comAnd = false);
std::string FiltroDiferente(const std::string& coluna, const Variant& valor,
                            TipoCampo tipo = TipoCampo::Desconhecido, bool comAnd = false);
std::string FiltroMaiorIgual(const std::string& coluna, const Variant& valor,
                             TipoCampo tipo = TipoCampo::Desconhecido, bool comAnd = false);
std::string FiltroMenorIgual(const std::string& coluna, const Variant& valor,
                             TipoCampo tipo = TipoCampo::Desconhecido, bool comAnd = false);

// "(col in (...) or col in (...))" with at most 500 values per list (the Oracle limit is 1000 and long
// lists slow every server's parser). An empty list gives "1=0": "in ()" is a syntax error, and dropping
// the condition would select every row instead of none.
std::string CriarFiltroIn(const std::string& coluna, const std::vector<Variant>& valores,
                          TipoCampo tipo = TipoCampo::Desconhecido, bool comAnd = false);

// Whether `codigo` is among the codes of a numeric interval text; an empty text holds no code.
bool CheckInInclusion(std::string_view texto, std::int64_t codigo);

// Adds a condition to a SELECT: "where (old) and (filtro)" when the statement has a WHERE at top level,
// otherwise " where filtro", placed before a top-level GROUP BY or ORDER BY. Words inside parentheses,
// literals, quoted names and comments are not looked at. Meant for a single SELECT (no UNION).
// An empty filter leaves the statement as it is.
std::string AdicionarFiltroNoSQL(const std::string& sql, const std::string& filtro);

// Every occurrence of `marcador` (such as "/*FILTRO*/") replaced by `filtro`.
std::string TrocarFiltroNoSQL(const std::string& sql, const std::string& marcador, const std::string& filtro);

// Whether bit `bit` (0 = least significant) of `valor` is set; bits outside 0..63 are off.
bool BitLigado(std::int64_t valor, int bit);

} // namespace fw
