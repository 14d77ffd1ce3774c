#pragma once
// Exact decimal for money and rates: a 128-bit mantissa with a scale of 0..18 digits.
// Add, subtract, multiply and compare are exact; division always names its scale.

#include "framework/base/Erros.h"
#include <compare>
#include <cstdint>
#include <optional>

#include <string>
#include <string_view>

namespace fw {

__extension__ typedef __int128 Int128;

class EDecimal : public ENError {
public:
    using ENError::ENError;
};

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    Decimal(int v) : m_(v) {}
    Decimal(long v) : m_(v) {}
    Decimal(long long v) : m_(v) {}

    static Decimal FromRaw(Int128 mantissa, int scale);
    // Nearest decimal of a double through its shortest round-trip text (never the binary expansion).
    static Decimal FromDouble(double v);

    // Canonical form: "-1234.56", also "1e3" and leading "+". Throws EDecimal on bad text.
    static Decimal Parse(std::string_view text);
    static std::optional<Decimal> TryParse(std::string_view text);
    // Brazilian form: "1.234,56" (thousand dots optional).
    static Decimal ParseBR(std::string_view text);
    static std::optional<Decimal> TryParseBR(std::string_view text);
    // Either form: a comma means the Brazilian one, otherwise canonical.
    static std::optional<Decimal> TryParseAny(std::string_view text);

    Int128 Mantissa() const { return m_; }
    int Scale() const { return scale_; }
    bool IsZero() const { return m_ == 0; }
    int Sign() const { return m_ < 0 ? -1 : (m_ > 0 ? 1 : 0); }
    Decimal Abs() const { return m_ < 0 ? -*this : *this; }

    // Same value at another scale; going down rounds half away from zero.
    Decimal Rescale(int scale) const;
    // Trailing fraction zeros removed.
    Decimal Normalized() const;
    // Significant digits of the mantissa once normalised (0 has 1).
    int SignificantDigits() const;

    double ToDouble() const;
    // Integer part, truncated toward zero; throws when out of range.
    std::int64_t ToInt64() const;
    // Canonical text keeping the scale: "1234.50".
    std::string ToString() const;
    // Brazilian text: "1.234,56"; casas < 0 keeps the scale, otherwise rounds to it.
    std::string ToStringBR(int casas = -1, bool milhar = true) const;

    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o);
    Decimal& operator-=(const Decimal& o);
    // Exact up to scale 18; beyond that the product rounds half away from zero at 18.
    Decimal& operator*=(const Decimal& o);
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
    // Quotient rounded half away from zero to `scale` digits; throws on division by zero.
    Decimal Divide(const Decimal& divisor, int scale) const;

    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return Compare(a, b) <=> 0;
    }

private:
    static int Compare(const Decimal& a, const Decimal& b);
    Int128 m_ = 0;
    std::int8_t scale_ = 0;
};

enum class ModoArredondamento { MeioAcima, MeioPar, Truncar };

Decimal Arredondar(const Decimal& v, int casas, ModoArredondamento modo);
// Half away from zero: 2 decimals for money, 8 for rates.
Decimal RoundValor(const Decimal& v, int casas = 2);
// Banker's rounding (half to even), only where a screen asks for it.
Decimal RoundTo(const Decimal& v, int casas);
Decimal TruncateValor(const Decimal& v, int casas = 2);
// a / b at `casas` digits; a division by zero gives 0.
Decimal Dividir(const Decimal& a, const Decimal& b, int casas = 10);

} // namespace fw
