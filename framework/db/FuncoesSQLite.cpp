/*
 * Replaces SQLite's sum, total, avg and round with versions that compute in Decimal, and adds an
 * accent-stripping function and a text collation. RegistrarFuncoesSQLite installs them all on one
 * connection. The three aggregates share a step and an inverse step, which keep a running total
 * and a row count in SQLite's aggregate memory; their value callbacks read it without changing it.
 * DecimalDeDouble and DoubleDeDecimal carry numbers between REAL and Decimal.
 */
#include "framework/db/FuncoesSQLite.h"

#include "framework/base/Texto.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <type_traits>

namespace fw {

namespace {

// Powers of ten up to 1e22 are exact in a double, which the single division in DoubleDeDecimal
// depends on. The index is the decimal's scale, so it must stay within 0 to 22.
constexpr double kPot10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr Int128 kLimiteExato = Int128(1) << 53;

// Reads any SQLite value as a decimal: integers exactly, REAL through its shortest text, numeric text.
bool LerDecimal(sqlite3_value* v, Decimal& out, bool& inteiro) {
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        out = Decimal(static_cast<long long>(sqlite3_value_int64(v)));
        inteiro = true;
        return true;
    case SQLITE_FLOAT:
        out = DecimalDeDouble(sqlite3_value_double(v));
        inteiro = false;
        return true;
    case SQLITE_NULL:
        return false;
    default: {
        // Non-numeric text and blobs count as 0, as the built-in sum does.
        out = Decimal();
        inteiro = false;
        return true;
    }
    }
}

void ResultadoDecimal(sqlite3_context* ctx, const Decimal& d) {
    Decimal n = d.Normalized();
    // A whole total that fits 64 bits goes back as INTEGER, even when the rows added were REAL:
    // 1.5 + 1.5 returns 3.
    if (n.Scale() == 0 && n.Mantissa() >= INT64_MIN && n.Mantissa() <= INT64_MAX) {
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(n.Mantissa()));
        return;
    }
    // A decimal of up to 15 significant digits survives the trip through a double, so
    // DecimalDeDouble can recover it.
    if (n.SignificantDigits() <= 15) {
        sqlite3_result_double(ctx, DoubleDeDecimal(n));
        return;
    }
    // Beyond what a double holds exactly the total travels as text and is read back as a decimal.
    std::string s = n.ToString();
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// SQLite hands out aggregate memory aligned to 8 bytes only, so the 16-byte aligned Decimal is kept as
// bytes and copied in and out.
struct Acumulador {
    unsigned char soma[sizeof(Decimal)];
    sqlite3_int64 qtd;

    Decimal Soma() const {
        Decimal d;
        std::memcpy(static_cast<void*>(&d), soma, sizeof d);
        return d;
    }
    void SetSoma(const Decimal& d) { std::memcpy(soma, static_cast<const void*>(&d), sizeof d); }
};
static_assert(std::is_trivially_copyable_v<Decimal>);

void Passo(sqlite3_context* ctx, sqlite3_value** argv, int sinal) {
    // Zero-filled memory is a valid empty accumulator: Decimal zero and no rows.
    auto* a = static_cast<Acumulador*>(sqlite3_aggregate_context(ctx, sizeof(Acumulador)));
    if (!a) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    Decimal d;
    bool inteiro = true;
    // NULL changes neither the sum nor the count, so avg divides by the non-null rows; non-numeric
    // text does count, as a row worth 0.
    if (!LerDecimal(argv[0], d, inteiro)) return;
    // The new sum is computed before it is stored, so a failure leaves the accumulator as it was.
    // The exception stops here because it must not unwind through SQLite's C code.
    try {
        a->SetSoma(sinal > 0 ? a->Soma() + d : a->Soma() - d);
    } catch (const EDecimal& e) {
        sqlite3_result_error(ctx, e.what(), -1);
        return;
    }
    a->qtd += sinal;
}

void SomaPasso(sqlite3_context* ctx, int, sqlite3_value** argv) {
    Passo(ctx, argv, 1);
}
void SomaInverso(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Takes out a row that leaves a sliding window frame. In decimal 0.1 + 0.2 - 0.1 leaves
    // exactly 0.2, where doubles would leave a residue.
    Passo(ctx, argv, -1);
}

enum class Agregado { Sum, Total, Avg };

template <Agregado K> void Valor(sqlite3_context* ctx) {
    // Size 0 asks for the existing memory without allocating, so the pointer is null when no step
    // ran. The count can also return to 0 once the inverse step has emptied a frame.
    auto* a = static_cast<Acumulador*>(sqlite3_aggregate_context(ctx, 0));
    bool vazio = !a || a->qtd == 0;
    if constexpr (K == Agregado::Total) {
        if (vazio) return sqlite3_result_double(ctx, 0.0);
        return ResultadoDecimal(ctx, a->Soma());
    } else if constexpr (K == Agregado::Sum) {
        if (vazio) return sqlite3_result_null(ctx);
        return ResultadoDecimal(ctx, a->Soma());
    } else {
        if (vazio) return sqlite3_result_null(ctx);
        sqlite3_result_double(ctx,
                              DoubleDeDecimal(a->Soma().Divide(Decimal(static_cast<long long>(a->qtd)), 15)));
    }
}

template <Agregado K> void Final(sqlite3_context* ctx) {
    // The accumulator owns nothing and SQLite frees its memory, so finishing is the same as
    // reading the current value.
    Valor<K>(ctx);
}

void Arredondar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL))
        return sqlite3_result_null(ctx);
    int casas = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    // A negative number of places rounds to a whole number, and more than 15 is treated as 15.
    casas = std::clamp(casas, 0, 15);
    Decimal d;
    bool inteiro = false;
    LerDecimal(argv[0], d, inteiro);
    // Text that SQLite itself does not take as a number gets a second try with Decimal's own
    // parser, and counts as 0 if that fails too.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_TEXT) {
        auto p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        d = Decimal::TryParse(p ? p : "").value_or(Decimal());
    }
    sqlite3_result_double(ctx, DoubleDeDecimal(RoundValor(d, casas)));
}

void SemAcentoSQLite(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // The text is fetched before its byte count: this call may convert the value to UTF-8, and
    // sqlite3_value_bytes then gives the length of that form.
    auto p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string s =
        LimparAcentuacao(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Case and accents aside first; texts equal that way keep a fixed order by their bytes.
int ColacaoPTBR(void*, int tamanhoA, const void* a, int tamanhoB, const void* b) {
    // SQLite passes byte lengths and does not promise a terminator, so the views are built from
    // the lengths.
    const std::string_view ta(static_cast<const char*>(a), static_cast<std::size_t>(tamanhoA));
    const std::string_view tb(static_cast<const char*>(b), static_cast<std::size_t>(tamanhoB));
    if (const int r = CompareTextBR(ta, tb); r != 0) return r;
    // With this tie-break the collation returns 0 just for identical bytes, so texts that differ
    // in case or accents sort together but stay distinct for = and GROUP BY.
    const int r = ta.compare(tb);
    return (r > 0) - (r < 0);
}

void RegistrarAgregado(sqlite3* db, const char* nome, void (*valor)(sqlite3_context*),
                       void (*final)(sqlite3_context*)) {
    // The three aggregates differ in their value and final callbacks alone. SQLite expects final
    // before value, the reverse of this function's own parameters.
    sqlite3_create_window_function(db, nome, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SomaPasso, final,
                                   valor, SomaInverso, nullptr);
}

} // namespace

double DoubleDeDecimal(const Decimal& d) {
    Int128 m = d.Mantissa();
    // Below 2^53 the mantissa is exact in a double, so one division by an exact power of ten
    // rounds once and correctly: 12.34 is 1234 / 100. Larger mantissas go through text, which
    // from_chars rounds to the nearest double.
    if (m > -kLimiteExato && m < kLimiteExato) return static_cast<double>(m) / kPot10[d.Scale()];
    std::string s = d.ToString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

Decimal DecimalDeDouble(double v) {
    // Infinities and NaN have no decimal form and become 0.
    return std::isfinite(v) ? Decimal::FromDouble(v) : Decimal();
}

void RegistrarFuncoesSQLite(sqlite3* db) {
    RegistrarAgregado(db, "sum", Valor<Agregado::Sum>, Final<Agregado::Sum>);
    RegistrarAgregado(db, "total", Valor<Agregado::Total>, Final<Agregado::Total>);
    RegistrarAgregado(db, "avg", Valor<Agregado::Avg>, Final<Agregado::Avg>);
    // SQLite tells functions apart by name and argument count, so both forms are registered;
    // otherwise the built-in would still answer the other one.
    for (int n : {1, 2})
        sqlite3_create_function(db, "round", n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Arredondar,
                                nullptr, nullptr);
    sqlite3_create_function(db, "SEMACENTO", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, SemAcentoSQLite,
                            nullptr, nullptr);
    sqlite3_create_collation_v2(db, "PTBR", SQLITE_UTF8, nullptr, ColacaoPTBR, nullptr);
}

} // namespace fw
