/*
 * Pins down how Decimal reads, writes, calculates, rounds, divides and converts. Most checks are
 * tables of literal text: values enter through the parsers and leave through ToString, so a fault
 * in parsing or writing also surfaces in the arithmetic tests. Two kinds of comparison are in use
 * and are not interchangeable. Comparing Decimals looks at the value alone, with 1.50 equal to
 * 1.5, while comparing ToString results also fixes the number of fraction digits.
 */
#include "framework/base/Decimal.h"

#include <gtest/gtest.h>
#include <random>

namespace fw {
namespace {

TEST(Decimal, LeEEscreveNasDuasFormas) {
    struct Caso {
        const char* texto;
        bool br;
        const char* canonico;
        const char* brasileiro;
    };
    // Exponents are resolved on reading, so 1.5E-2 becomes 0.015 and 1e3 is written out as 1000.
    // The last row has 22 digits, more than a 64-bit integer can hold.
    const Caso casos[] = {
        {"1234.56", false, "1234.56", "1.234,56"},
        {"-0.05", false, "-0.05", "-0,05"},
        {"1.234,56", true, "1234.56", "1.234,56"},
        {"1234567,8", true, "1234567.8", "1.234.567,8"},
        {"  42 ", false, "42", "42"},
        {"+7.50", false, "7.50", "7,50"},
        {"1e3", false, "1000", "1.000"},
        {"1.5E-2", false, "0.015", "0,015"},
        {"0.000000000000000001", false, "0.000000000000000001", "0,000000000000000001"},
        {"99999999999999999999.99", false, "99999999999999999999.99", "99.999.999.999.999.999.999,99"},
    };
    for (const auto& c : casos) {
        Decimal d = c.br ? Decimal::ParseBR(c.texto) : Decimal::Parse(c.texto);
        EXPECT_EQ(d.ToString(), c.canonico) << c.texto;
        EXPECT_EQ(d.ToStringBR(), c.brasileiro) << c.texto;
        // Without a comma the text reads as canonical: "1.000" is one, not a thousand.
        if (std::string_view(c.brasileiro).find(',') != std::string_view::npos) {
            // With a comma present the dots can only be grouping, so 1.234.567,8 has to come back
            // as 1234567.8 without the caller naming the format.
            EXPECT_EQ(Decimal::TryParseAny(c.brasileiro), d) << c.texto;
        }
    }
    // A number of places pads as well as limits: 1234.5 gains a zero. The false argument drops the
    // grouping dots and keeps the decimal comma.
    EXPECT_EQ(Decimal::Parse("1234.5").ToStringBR(2), "1.234,50");
    EXPECT_EQ(Decimal::Parse("1234.5").ToStringBR(2, false), "1234,50");
    EXPECT_EQ(Decimal::TryParseAny("1.000"), Decimal(1));
}

// A bad text is refused whole, so 12a does not yield 12, and 1,2 fails because the canonical
// reader takes no comma. The last three rows are well formed but out of range: an exponent of 99,
// a nineteenth fraction digit and 42 integer digits.
TEST(Decimal, TextoInvalidoNaoViraNumero) {
    for (const char* ruim : {"", " ", "abc", "1.2.3", "12a", "--1", "1,2", "e5", "1e", "0x10", "1e99",
                             "0.0000000000000000001", "123456789012345678901234567890123456789012"})
        EXPECT_FALSE(Decimal::TryParse(ruim).has_value()) << ruim;
    EXPECT_FALSE(Decimal::TryParseBR("1,2,3").has_value());
    EXPECT_THROW(Decimal::Parse("x"), EDecimal);
}

TEST(Decimal, AritmeticaExata) {
    EXPECT_EQ(Decimal::Parse("0.1") + Decimal::Parse("0.2"), Decimal::Parse("0.3"));
    EXPECT_EQ((Decimal::Parse("0.1") + Decimal::Parse("0.2")).ToString(), "0.3");
    EXPECT_EQ((Decimal::Parse("1.10") - Decimal::Parse("2.205")).ToString(), "-1.105");
    EXPECT_EQ((Decimal::Parse("19.99") * Decimal::Parse("3")).ToString(), "59.97");
    // The fraction digits of the factors add up: one place times two places gives three, 0.375.
    EXPECT_EQ((Decimal::Parse("1.5") * Decimal::Parse("0.25")).ToString(), "0.375");
    EXPECT_EQ(Decimal::Parse("1.50"), Decimal::Parse("1.5"));
    EXPECT_LT(Decimal::Parse("-0.01"), Decimal(0));
    // Brought to 18 places, the two sides are 10^38 and 10^38 - 1, so the comparison must tell
    // apart 128-bit mantissas that differ by one unit.
    EXPECT_GT(Decimal::Parse("100000000000000000000"),
              Decimal::Parse("99999999999999999999.999999999999999999"));
    // Products beyond 18 fraction digits round at 18.
    EXPECT_EQ((Decimal::Parse("0.000000001") * Decimal::Parse("0.0000000015")).ToString(),
              "0.000000000000000002");
    // Overflow raises instead of wrapping.
    Decimal grande = Decimal::Parse("99999999999999999999999999999999999999");
    // The 38 nines still fit a signed 128-bit integer, whose limit is about 1.7 x 10^38, but twice
    // that number does not.
    EXPECT_THROW(grande + grande, EDecimal);
    EXPECT_THROW(grande * grande, EDecimal);
}

TEST(Decimal, SomaDeMuitosCentavosNaoPerdeNada) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<long long> centavos(-100'000'000'000'000LL, 100'000'000'000'000LL);
    Decimal soma;
    // A hundred thousand amounts of up to 10^14 cents can reach 10^19, past the signed 64-bit
    // limit of about 9.2 x 10^18, so the reference sum needs 128 bits too.
    Int128 esperado = 0;
    for (int i = 0; i < 100000; ++i) {
        long long c = centavos(rng);
        soma += Decimal::FromRaw(c, 2);
        esperado += c;
    }
    // Comparing mantissas also requires the sum to have ended at scale 2; at another scale the
    // same amount would have a different mantissa.
    EXPECT_EQ(soma.Mantissa(), esperado);
}

TEST(Decimal, Arredondamentos) {
    struct Caso {
        const char* valor;
        int casas;
        const char* meioAcima;
        const char* meioPar;
        const char* truncado;
    };
    // The columns part on exact halves. For 2.665 the first goes away from zero to 2.67, the
    // second to the even digit, 2.66, and the third drops the 5. For 2.675 the even digit is 8, so
    // the first two agree. Negative rows mirror the positive ones.
    const Caso casos[] = {
        {"2.675", 2, "2.68", "2.68", "2.67"},
        {"2.665", 2, "2.67", "2.66", "2.66"},
        {"-2.675", 2, "-2.68", "-2.68", "-2.67"},
        {"-2.665", 2, "-2.67", "-2.66", "-2.66"},
        {"1.005", 2, "1.01", "1.00", "1.00"},
        {"0.5", 0, "1", "0", "0"},
        {"1.5", 0, "2", "2", "1"},
        {"2.5", 0, "3", "2", "2"},
        {"0.123456785", 8, "0.12345679", "0.12345678", "0.12345678"},
        {"7.1", 2, "7.1", "7.1", "7.1"},
    };
    for (const auto& c : casos) {
        Decimal v = Decimal::Parse(c.valor);
        EXPECT_EQ(RoundValor(v, c.casas), Decimal::Parse(c.meioAcima)) << c.valor;
        EXPECT_EQ(RoundTo(v, c.casas), Decimal::Parse(c.meioPar)) << c.valor;
        EXPECT_EQ(TruncateValor(v, c.casas), Decimal::Parse(c.truncado)) << c.valor;
    }
    EXPECT_EQ(RoundValor(Decimal::Parse("10.005")).ToString(), "10.01");
}

TEST(Decimal, DivisaoComEscalaExplicita) {
    struct Caso {
        const char* a;
        const char* b;
        int escala;
        const char* esperado;
    };
    // Halves go away from zero: 1/8 is 0.125 and gives 0.13, 0.05/2 is 0.025 and gives 0.03, and
    // 7/-2 gives -4.
    const Caso casos[] = {
        {"10", "3", 2, "3.33"},
        {"20", "3", 2, "6.67"},
        {"-20", "3", 2, "-6.67"},
        {"1", "8", 2, "0.13"},
        {"-1", "8", 2, "-0.13"},
        {"100", "0.3", 4, "333.3333"},
        {"1", "3", 18, "0.333333333333333333"},
        {"0.05", "2", 2, "0.03"},
        {"7", "-2", 0, "-4"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Decimal::Parse(c.a).Divide(Decimal::Parse(c.b), c.escala).ToString(), c.esperado)
            << c.a << "/" << c.b;
    EXPECT_THROW(Decimal(1).Divide(Decimal(0), 2), EDecimal);
    // Dividir answers zero for a zero divisor, where Divide throws, so swapping one for the other
    // changes what the caller sees.
    EXPECT_EQ(Dividir(Decimal(5), Decimal(0), 2), Decimal(0));
    EXPECT_EQ(Dividir(Decimal(1), Decimal(4), 2).ToString(), "0.25");
}

TEST(Decimal, ConversaoDeDoublePeloTextoMaisCurto) {
    EXPECT_EQ(Decimal::FromDouble(0.1).ToString(), "0.1");
    EXPECT_EQ(Decimal::FromDouble(1234.56).ToString(), "1234.56");
    EXPECT_EQ(Decimal::FromDouble(-9999999999999.99).ToString(), "-9999999999999.99");
    // The conversion takes the shortest text that reads back as the same double. An error already
    // present in the double is therefore kept, not tidied up to 0.3.
    EXPECT_EQ(Decimal::FromDouble(0.1 + 0.2).ToString(), "0.30000000000000004");
    EXPECT_EQ(Decimal::FromDouble(1e20).ToString(), "100000000000000000000");
    EXPECT_DOUBLE_EQ(Decimal::Parse("1234.56").ToDouble(), 1234.56);
    // The fraction is cut toward zero; rounding down would give -13.
    EXPECT_EQ(Decimal::Parse("-12.99").ToInt64(), -12);
}

} // namespace
} // namespace fw
