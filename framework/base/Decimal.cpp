/*
 * Does the arithmetic, parsing and printing of a decimal held as a 128-bit mantissa and a count of
 * fraction digits, so that 12.34 is 1234 with scale 2. The text readers share ParseDigits, and the
 * rounding functions and Rescale share ShiftDown. Divide rounds by itself with a guard digit.
 * Results are built through FromRaw, which holds the scale to 0..18, or changed in place where the
 * scale stays valid. Arithmetic that leaves 128 bits throws EDecimal, while the TryParse family
 * answers bad or oversized text with nullopt.
 */
#include "framework/base/Decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace fw {

namespace {

// Entry i is 10^i. The table ends at 10^38, the largest power of ten an Int128 holds, so an index
// must stay within 0..38.
constexpr std::array<Int128, 39> MakePow10() {
    std::array<Int128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr auto kPow10 = MakePow10();

[[noreturn]] void Overflow() {
    throw EDecimal("Valor numérico fora do limite");
}

Int128 MulChecked(Int128 a, Int128 b) {
    Int128 r;
    if (__builtin_mul_overflow(a, b, &r)) Overflow();
    return r;
}

Int128 AddChecked(Int128 a, Int128 b) {
    Int128 r;
    if (__builtin_add_overflow(a, b, &r)) Overflow();
    return r;
}

// Divides by 10^n rounding as asked.
Int128 ShiftDown(Int128 m, int n, ModoArredondamento modo) {
    if (n <= 0) return m;
    if (n > 38) return 0;
    Int128 p = kPow10[static_cast<std::size_t>(n)];
    Int128 q = m / p;
    Int128 r = m % p;
    // Integer division has already cut toward zero, so an exact quotient and Truncar both end
    // here.
    if (r == 0 || modo == ModoArredondamento::Truncar) return q;
    Int128 ar = r < 0 ? -r : r;
    Int128 rest = p - ar; // compare ar with half of p without doubling (no overflow at 10^38)
    bool up = false;
    if (ar > rest)
        up = true;
    else if (ar == rest)
        up = (modo == ModoArredondamento::MeioAcima) || (q % 2 != 0);
    // The step goes away from zero, with the sign read from m because q may be 0: -7 shifted by
    // one digit has q = 0 and must become -1.
    if (up) q += (m < 0 ? -1 : 1);
    return q;
}

// Parses plain digits with one optional point and exponent; sep is the decimal separator.
std::optional<Decimal> ParseDigits(std::string_view s, char sep, char group) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    std::size_t end = s.size();
    while (end > i && (s[end - 1] == ' ' || s[end - 1] == '\t'))
        --end;
    s = s.substr(i, end - i);
    if (s.empty()) return std::nullopt;
    bool neg = false;
    std::size_t p = 0;
    if (s[p] == '-' || s[p] == '+') {
        neg = s[p] == '-';
        ++p;
    }
    Int128 m = 0;
    int scale = 0, digits = 0;
    bool point = false;
    int exp = 0;
    for (; p < s.size(); ++p) {
        char c = s[p];
        if (c >= '0' && c <= '9') {
            // Leading integer zeros count as digits, so that "0" is a valid number, but add
            // nothing to the mantissa. After the point they must go on, because each one raises
            // the scale: "0.05" ends as 5 with scale 2.
            if (m == 0 && c == '0' && !point) {
                ++digits;
                continue;
            }
            if (point && scale >= Decimal::kMaxScale) {
                // Extra fraction digits beyond the scale limit: only zeros are exact.
                if (c != '0') return std::nullopt;
                ++digits;
                continue;
            }
            // Checked before the multiply: from at most 10^37, one more digit gives at most 10^38
            // + 9, which still fits.
            if (m > (kPow10[37])) return std::nullopt;
            m = m * 10 + (c - '0');
            ++digits;
            if (point) ++scale;
        } else if (c == sep && !point) {
            point = true;
        } else if (group != 0 && c == group && !point) {
            continue;
        } else if ((c == 'e' || c == 'E') && digits > 0) {
            // An exponent needs a digit before it and must use up the rest of the text. from_chars
            // takes no leading '+', so that is removed first.
            std::string_view rest = s.substr(p + 1);
            if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
            auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), exp);
            if (ec != std::errc() || ptr != rest.data() + rest.size() || rest.empty()) return std::nullopt;
            // This range keeps the table indexes below within 38 even after the fraction digits
            // are added in.
            if (exp > 38 || exp < -38) return std::nullopt;
            break;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    // The exponent only moves the point: "1.5e3" is 15 with scale 1 - 3 = -2, which the next step
    // turns into 1500 with scale 0.
    scale -= exp;
    if (scale < 0) {
        if (-scale > 38) return std::nullopt;
        Int128 r;
        if (__builtin_mul_overflow(m, kPow10[static_cast<std::size_t>(-scale)], &r)) return std::nullopt;
        m = r;
        scale = 0;
    }
    if (scale > Decimal::kMaxScale) {
        int extra = scale - Decimal::kMaxScale;
        // Digits below the scale limit are dropped only when they are zeros: "100e-20" becomes 1
        // at scale 18, while "1e-20" is refused rather than rounded.
        if (m % kPow10[static_cast<std::size_t>(extra)] != 0) return std::nullopt;
        m /= kPow10[static_cast<std::size_t>(extra)];
        scale = Decimal::kMaxScale;
    }
    return Decimal::FromRaw(neg ? -m : m, scale);
}

// Most amounts fit 64 bits, where a digit costs a multiply instead of a 128-bit division call.
std::string DigitsOf64(std::int64_t v) {
    char buf[24];
    char* fim = buf + sizeof buf;
    char* p = fim;
    const bool neg = v < 0;
    // Negative values, so the minimum needs no special case.
    std::int64_t n = neg ? v : -v;
    // Runs at least once, so zero gives "0". The remainder of a negative n is zero or negative,
    // hence the subtraction from '0'.
    do {
        *--p = static_cast<char>('0' - static_cast<int>(n % 10));
        n /= 10;
    } while (n != 0);
    if (neg) *--p = '-';
    return std::string(p, fim);
}

std::string DigitsOf(Int128 v) {
    if (v >= INT64_MIN && v <= INT64_MAX) return DigitsOf64(static_cast<std::int64_t>(v));
    std::string out;
    bool neg = v < 0;
    // Work on negative values so the minimum value needs no special case.
    Int128 n = neg ? v : -v;
    // Zero never reaches this loop, as it takes the 64-bit path. Digits come out lowest first and
    // are reversed on return.
    while (n != 0) {
        out.push_back(static_cast<char>('0' - static_cast<int>(n % 10)));
        n /= 10;
    }
    if (neg) out.push_back('-');
    return {out.rbegin(), out.rend()};
}

} // namespace

Decimal Decimal::FromRaw(Int128 mantissa, int scale) {
    // Tested while still an int, before the narrowing to 8 bits could turn a bad scale into a
    // valid one.
    if (scale < 0 || scale > kMaxScale) throw EDecimal("Escala decimal fora do limite");
    Decimal d;
    d.m_ = mantissa;
    d.scale_ = static_cast<std::int8_t>(scale);
    return d;
}

Decimal Decimal::FromDouble(double v) {
    if (!std::isfinite(v)) throw EDecimal("Valor numérico inválido");
    // Money and rates: a decimal of up to 15 digits that gives back exactly this double is the one it was
    // written from (two such decimals never share a double), found without going through text.
    static constexpr double kPot[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (std::fabs(v) < 1e15) {
        // Tries the fewest fraction digits first and accepts one only if dividing back gives the
        // same double. For 0.1, s = 0 gives 0 and fails, then s = 1 gives 1 / 10 and returns
        // mantissa 1 with scale 1.
        for (int s = 0; s <= 8; ++s) {
            double escalado = v * kPot[s];
            if (std::fabs(escalado) >= 1e15) break;
            long long m = std::llround(escalado);
            if (static_cast<double>(m) / kPot[s] == v) return FromRaw(m, s);
        }
    }
    char buf[64];
    // Without a format argument to_chars writes the shortest text that reads back as v, possibly
    // with an exponent such as "1e+20", which ParseDigits accepts.
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) throw EDecimal("Valor numérico inválido");
    auto d = ParseDigits(std::string_view(buf, static_cast<std::size_t>(ptr - buf)), '.', 0);
    if (d) return *d;
    // Shortest text has more fraction digits than we keep: round at the scale limit.
    return Parse(std::to_string(v)).Rescale(kMaxScale);
}

Decimal Decimal::Parse(std::string_view text) {
    auto d = TryParse(text);
    if (!d) throw EDecimal("Valor numérico inválido: \"" + std::string(text.substr(0, 60)) + "\"");
    return *d;
}

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
    return ParseDigits(text, '.', 0);
}

Decimal Decimal::ParseBR(std::string_view text) {
    auto d = TryParseBR(text);
    if (!d) throw EDecimal("Valor numérico inválido: \"" + std::string(text.substr(0, 60)) + "\"");
    return *d;
}

std::optional<Decimal> Decimal::TryParseBR(std::string_view text) {
    // The dot is passed as the group mark and skipped before the comma, so "1.234,56" is read as
    // 1234.56.
    return ParseDigits(text, ',', '.');
}

std::optional<Decimal> Decimal::TryParseAny(std::string_view text) {
    // Without a comma a dot is the decimal point: "1.234" is a little over one here, but 1234
    // through TryParseBR.
    if (text.find(',') != std::string_view::npos) return TryParseBR(text);
    return TryParse(text);
}

// Going up multiplies the mantissa and throws if it no longer fits; going down may lose digits:
// 1.25 at scale 1 becomes 1.3.
Decimal Decimal::Rescale(int scale) const {
    if (scale < 0 || scale > kMaxScale) throw EDecimal("Escala decimal fora do limite");
    if (scale == scale_) return *this;
    if (scale > scale_)
        return FromRaw(MulChecked(m_, kPow10[static_cast<std::size_t>(scale - scale_)]), scale);
    return FromRaw(ShiftDown(m_, scale_ - scale, ModoArredondamento::MeioAcima), scale);
}

Decimal Decimal::Normalized() const {
    Decimal d = *this;
    // Stops at scale 0, so 12.500 becomes 12.5 but 100 keeps its zeros. Zero at any scale ends
    // with scale 0.
    while (d.scale_ > 0 && d.m_ % 10 == 0) {
        d.m_ /= 10;
        --d.scale_;
    }
    return d;
}

int Decimal::SignificantDigits() const {
    Int128 m = Normalized().m_;
    if (m < 0) m = -m;
    int n = 1;
    while (m >= 10) {
        m /= 10;
        ++n;
    }
    return n;
}

double Decimal::ToDouble() const {
    // Going through text lets from_chars pick the nearest double in one rounding; converting the
    // mantissa and then dividing could round twice.
    std::string s = ToString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::int64_t Decimal::ToInt64() const {
    Int128 q = m_ / kPow10[static_cast<std::size_t>(scale_)];
    if (q > INT64_MAX || q < INT64_MIN) Overflow();
    return static_cast<std::int64_t>(q);
}

std::string Decimal::ToString() const {
    std::string digits = DigitsOf(m_ < 0 ? -m_ : m_);
    if (scale_ > 0) {
        // Pads so that a digit stands before the point: mantissa 5 with scale 2 goes from "5" to
        // "005", then to "0.05".
        if (digits.size() <= static_cast<std::size_t>(scale_))
            digits.insert(0, static_cast<std::size_t>(scale_) - digits.size() + 1, '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
    }
    if (m_ < 0) digits.insert(0, 1, '-');
    return digits;
}

std::string Decimal::ToStringBR(int casas, bool milhar) const {
    // RoundValor leaves a shorter scale as it is, so Rescale is what adds the missing zeros: 1.5
    // with two places prints "1,50".
    Decimal v = casas >= 0 ? RoundValor(*this, casas).Rescale(casas) : *this;
    std::string s = v.Abs().ToString();
    auto point = s.find('.');
    std::string inteira = s.substr(0, point);
    std::string fracao = point == std::string::npos ? "" : s.substr(point + 1);
    std::string out;
    for (std::size_t i = 0; i < inteira.size(); ++i) {
        // Counts the digits still to be written, so groups form from the right: "1234567" gets a
        // dot before the 2 and the 5.
        if (milhar && i > 0 && (inteira.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(inteira[i]);
    }
    if (!fracao.empty()) out += "," + fracao;
    // The sign comes from the rounded value, so -0.001 at two places prints "0,00" without a
    // minus.
    if (v.m_ < 0) out.insert(0, 1, '-');
    return out;
}

Decimal Decimal::operator-() const {
    if (m_ == -m_ && m_ != 0) Overflow();
    return FromRaw(-m_, scale_);
}

Decimal& Decimal::operator+=(const Decimal& o) {
    // Sums of amounts mostly share their scale: no rescaling then.
    if (scale_ == o.scale_) {
        m_ = AddChecked(m_, o.m_);
        return *this;
    }
    // The larger scale loses no digits: 1.5 + 0.25 is added as 150 + 25 at scale 2, giving 1.75.
    int s = std::max<int>(scale_, o.scale_);
    Decimal a = Rescale(s), b = o.Rescale(s);
    *this = FromRaw(AddChecked(a.m_, b.m_), s);
    return *this;
}

Decimal& Decimal::operator-=(const Decimal& o) {
    return *this += -o;
}

Decimal& Decimal::operator*=(const Decimal& o) {
    // The mantissas multiply and the scales add: 1.5 * 0.25 is 15 * 25 = 375 at scale 3, or 0.375.
    int s = scale_ + o.scale_;
    Int128 r;
    if (!__builtin_mul_overflow(m_, o.m_, &r)) {
        *this = s <= kMaxScale
                    ? FromRaw(r, s)
                    : FromRaw(ShiftDown(r, s - kMaxScale, ModoArredondamento::MeioAcima), kMaxScale);
        return *this;
    }
    // Drop surplus fraction digits first so that large products of rates still fit.
    Decimal a = Normalized(), b = o.Normalized();
    // An unchanged scale sum means there were no zeros to drop, so the product cannot fit.
    // Otherwise the retry works on normalised values, and this test ends it if it overflows again.
    if (a.scale_ + b.scale_ == s) Overflow();
    return *this = a * b;
}

Decimal Decimal::Divide(const Decimal& divisor, int scale) const {
    if (divisor.IsZero()) throw EDecimal("Divisão por zero");
    if (scale < 0 || scale > kMaxScale) throw EDecimal("Escala decimal fora do limite");
    // quotient mantissa = m_ * 10^(scale + ds - s) / dm, with one guard digit for rounding.
    int shift = scale + divisor.scale_ - scale_ + 1;
    Int128 num = m_, den = divisor.m_;
    if (shift >= 0)
        num = MulChecked(num, kPow10[static_cast<std::size_t>(shift)]);
    else
        den = MulChecked(den, kPow10[static_cast<std::size_t>(-shift)]);
    // For 2 / 3 at two places, shift is 3 and q is 2000 / 3 = 666; the guard digit 6 is cut off
    // and raises 66 to 67, giving 0.67.
    Int128 q = num / den;
    // Half away from zero: the guard digit alone decides.
    Int128 last = q % 10;
    q /= 10;
    Int128 alast = last < 0 ? -last : last;
    // Taken from the operands because q may be 0 by now and carry no sign: -0.006 at two places
    // must still step to -0.01.
    bool negative = (num < 0) != (den < 0);
    if (alast >= 5) q += negative ? -1 : 1;
    return FromRaw(q, scale);
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    if (a.scale_ == b.scale_) return a.m_ < b.m_ ? -1 : (a.m_ > b.m_ ? 1 : 0);
    // Settles differing signs first, so the overflow case below compares two values of the same
    // sign.
    if (a.Sign() != b.Sign()) return a.Sign() < b.Sign() ? -1 : 1;
    int s = std::max<int>(a.scale_, b.scale_);
    Int128 am, bm;
    // Only the side with the smaller scale is really multiplied, the other by 1, so at most one of
    // the two can overflow.
    bool ao = __builtin_mul_overflow(a.m_, kPow10[static_cast<std::size_t>(s - a.scale_)], &am);
    bool bo = __builtin_mul_overflow(b.m_, kPow10[static_cast<std::size_t>(s - b.scale_)], &bm);
    if (!ao && !bo) return am < bm ? -1 : (am > bm ? 1 : 0);
    // The side that overflows when scaled up has the larger magnitude.
    int mag = ao ? 1 : -1;
    // Among negatives the larger magnitude is the smaller value, hence the reversal.
    return a.Sign() >= 0 ? mag : -mag;
}

Decimal Arredondar(const Decimal& v, int casas, ModoArredondamento modo) {
    if (casas < 0 || casas > Decimal::kMaxScale) throw EDecimal("Casas decimais fora do limite");
    // A value with no more than `casas` digits keeps its own scale; callers that need exactly
    // `casas` digits must also call Rescale.
    if (v.Scale() <= casas) return v;
    return Decimal::FromRaw(ShiftDown(v.Mantissa(), v.Scale() - casas, modo), casas);
}

Decimal RoundValor(const Decimal& v, int casas) {
    return Arredondar(v, casas, ModoArredondamento::MeioAcima);
}
Decimal RoundTo(const Decimal& v, int casas) {
    return Arredondar(v, casas, ModoArredondamento::MeioPar);
}
Decimal TruncateValor(const Decimal& v, int casas) {
    return Arredondar(v, casas, ModoArredondamento::Truncar);
}

Decimal Dividir(const Decimal& a, const Decimal& b, int casas) {
    // The zero still carries scale `casas`, and a `casas` outside 0..18 throws here just as Divide
    // would.
    if (b.IsZero()) return Decimal(0).Rescale(casas);
    return a.Divide(b, casas);
}

} // namespace fw
