#pragma once
// Brace escapes of the suite's SQL ({LIMIT(10)}, {CONCAT(a, b)}, {iif(PG, x, SQLITE, y)} ...) rewritten
// into the target dialect. Every statement goes through ExpandirEscapes before PrepararParametros.

#include "framework/base/Erros.h"
#include "framework/db/Dialeto.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// A statement's text is malformed: bad escape, unclosed brace, parameter on an unsupported dialect.
class ESQLTexto : public ENError {
public:
    using ENError::ENError;
};

// Expands every escape found outside string literals, quoted identifiers and comments. Throws ESQLTexto
// on a malformed escape, and on any escape when d is neither PostgreSQL nor SQLite.
std::string ExpandirEscapes(std::string_view sql, Dialeto d);

// Lexing shared by the SQL text passes.

constexpr bool EhInicioIdentificador(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool EhCaractereIdentificador(char c) {
    return EhInicioIdentificador(c) || (c >= '0' && c <= '9');
}

// One past the end of the string literal ('...'), quoted identifier ("...") or comment (-- or /* */) that
// starts at pos; pos itself when none starts there. An unterminated one runs to the end of sql.
std::size_t FimTrechoInerte(std::string_view sql, std::size_t pos);

// Escape and parameter names compare case-insensitively; they are ASCII identifiers.
std::string MaiusculasAscii(std::string_view s);

} // namespace fw
