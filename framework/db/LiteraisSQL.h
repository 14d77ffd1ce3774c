#pragma once
// SQL literals built from values. A literal made here can never end the string it is in nor add to the
// statement: text is quoted with its quotes doubled and checked for NUL and bad UTF-8, numbers are parsed
// and written back in canonical form, dates are parsed and written back in ISO form.
// Quoting relies on standard SQL strings, where a backslash is an ordinary character (PostgreSQL with
// standard_conforming_strings on, its default; Firebird, SQLite, SQL Server and Oracle always).

#include "framework/base/Erros.h"
#include "framework/base/Variant.h"
#include "framework/db/TipoCampo.h"

#include <string>
#include <string_view>

namespace fw {

// An interval or filter text that does not follow the grammar.
class EFiltroInvalido : public ENError {
public:
    using ENError::ENError;
};

// A value that cannot be written as a literal of the type asked for.
class EValorSQLInvalido : public ENError {
public:
    using ENError::ENError;
};

// The literal of `v` for a field of type `tipo`:
//   null                -> NULL
//   numeric types       -> canonical number ("-1234.56", "15"); text must be a number in canonical or
//                          Brazilian form; integer types refuse a fraction; NaN and infinities raise
//   String, Memo        -> 'text' with ' doubled
//   Date                -> 'yyyy-mm-dd' (the zero date is NULL); text is read as ISO or dd/mm/yyyy
//   Time                -> 'hh:mm:ss[.zzz]'
//   DateTime            -> 'yyyy-mm-dd hh:mm:ss[.zzz]' (the zero date-time is NULL)
//   Boolean             -> 1 or 0
//   Blob                -> raises: binary values are always bound as parameters
//   Desconhecido        -> chosen from the kind of the value
// Throws EValorSQLInvalido when the value does not fit the type.
std::string ValorParaSQL(const Variant& v, TipoCampo tipo = TipoCampo::Desconhecido);

// "campo op literal". `campo` must pass EhIdentificadorSQL; `op` is one of = <> < > <= >= LIKE "NOT LIKE"
// (any case). A null value with "=" gives "campo IS NULL" and with "<>" "campo IS NOT NULL".
std::string ValorParaSQL(const std::string& campo, const std::string& op, const Variant& v, TipoCampo tipo);

// The literal of `v` for the in-memory dataset filter; the filter reads the same forms as SQL.
std::string ValorParaFiltro(const Variant& v);

// 'text' with every ' doubled. Throws EValorSQLInvalido on a NUL character or invalid UTF-8.
std::string QuotarTexto(std::string_view texto);

// A plain or qualified name: letters, digits and '_', not starting with a digit, at most one '.'.
bool EhIdentificadorSQL(std::string_view nome);

// Outside text quoted in an error message: its first 60 bytes or so, cut at a character boundary, with
// control characters and invalid bytes shown as '?', so the message stays printable UTF-8.
std::string TrechoParaMensagem(std::string_view texto);
// A value quoted in an error message as TrechoParaMensagem quotes text; dates as users read them
// (dd/mm/yyyy, with the time for a date-time), never in the ISO form the database takes.
std::string ValorParaMensagem(const Variant& valor);

// The text with LIKE's wildcards and the escape itself taken literally, for a pattern written with
// ESCAPE '\' (a bound value, never put into the statement text).
std::string EscaparLike(std::string_view texto);

} // namespace fw
