/*
 * Fixes the text that number and date patterns produce with Brazilian separators and Portuguese
 * names, plus period names, swapped pattern sections and a table-driven enum. Number patterns use
 * ',' and '.' in the opposite roles to the output: in a pattern ',' turns grouping on and '.'
 * starts the decimals, while the result groups with dots and has a decimal comma. FormatFloat
 * receives the pattern together with the value, whereas FormatoNumerico is built from a pattern
 * once and then formats many values. Both round halves away from zero before the sign or section
 * is settled.
 */
#include "framework/base/Formato.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace fw {
namespace {

// A '0' forces a digit and a '#' shows one only when it is needed, so 1 under 0.## is 1 without a
// comma, and 0 under ### is empty text. Digits beyond the placeholders are never cut on the
// integer side: 1234 under 000 stays 1234.
TEST(Formato, FormatFloatPadroes) {
    struct Caso {
        const char* padrao;
        const char* valor;
        const char* esperado;
    };
    // The minus goes in front of the whole text, literals included, hence -R$ 5,00. Placeholders
    // fill from the right, so under 0-0 the 3 of 123 lands after the dash and 12 before it. A
    // percent sign is plain text with no scaling: 12.345 gives 12,35 %.
    const Caso casos[] = {
        {"#,##0.00", "1234567.891", "1.234.567,89"},
        {"#,##0.00", "0", "0,00"},
        {"#,##0.00", "-1234.5", "-1.234,50"},
        {"#,##0.00", "999.999", "1.000,00"}, // rounding carries into a new group
        {"#,##0.00", "0.005", "0,01"},
        {"#,##0.00", "-0.005", "-0,01"},
        {"#,##0.00", "0.0049", "0,00"},
        {"#,##0.00", "-0.004", "0,00"}, // rounds to zero: no "-0,00"
        {"#,##0.00", "123456789012.34", "123.456.789.012,34"},
        {"000", "7", "007"},
        {"000", "1234", "1234"},
        {"0", "2.5", "3"},
        {"0", "-2.5", "-3"},
        {"0.##", "1.5", "1,5"},
        {"0.##", "1", "1"},
        {"0.##", "1.005", "1,01"},
        {"#.##", "0.5", ",5"},
        {".00", "12.5", "12,50"}, // integer digits without a placeholder go before the comma
        {"0.0#", "2", "2,0"},
        {"###", "0", ""},
        {"###", "42", "42"},
        {"#", "1234567", "1234567"},
        {"#,###", "1234567", "1.234.567"},
        {"##0.00 %", "12.345", "12,35 %"},
        {"R$ #,##0.00", "-5", "-R$ 5,00"},
        {"'#'0", "5", "#5"},
        {"\"R$ \"0.00", "5", "R$ 5,00"},
        {"0-0", "123", "12-3"},
        {"'Total'", "5", "Total"},
        {"#,##0.00", "12345678901234567890.12", "12.345.678.901.234.567.890,12"}, // beyond 64 bits
        {"#,##0.##", "1000", "1.000"},
        {"#,##0.00####", "0.1234567", "0,123457"},
        {"Saldo #,##0.00 D", "-1234.5", "-Saldo 1.234,50 D"},
        {"00000.00", "12.3", "00012,30"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatFloat(c.padrao, Decimal::Parse(c.valor)), c.esperado) << c.padrao << " " << c.valor;
}

// Amounts as the grids show them, through a pattern read once: every magnitude from one cent to the last
// 64-bit mantissa and past it (the general writer), both signs, other scales than the pattern's, against
// the decimal's own Brazilian text and, with a nature, its absolute value and the side's letter.
TEST(Formato, ValoresDeMoedaEmTodasAsGrandezas) {
    // 92233720368547758.07 is 2^63 - 1 in cents, the largest signed 64-bit mantissa, and the row
    // ending in .08 is one cent past it. 184467440737095516.16 is 2^64 cents, where an unsigned
    // 64-bit value would wrap to zero.
    const struct {
        const char* valor;
        const char* esperado;
    } fixos[] = {
        {"0.01", "0,01"},
        {"-0.01", "-0,01"},
        {"0.10", "0,10"},
        {"999.99", "999,99"},
        {"1000", "1.000,00"},
        {"-100000.5", "-100.000,50"},
        {"1000000", "1.000.000,00"},
        {"92233720368547758.07", "92.233.720.368.547.758,07"},
        {"-92233720368547758.07", "-92.233.720.368.547.758,07"},
        {"92233720368547758.08", "92.233.720.368.547.758,08"},
        {"184467440737095516.16", "184.467.440.737.095.516,16"},
        {"12.344999", "12,34"},
        {"-0.0050", "-0,01"},
    };
    const FormatoNumerico moeda("#,##0.00");
    for (const auto& c : fixos)
        EXPECT_EQ(moeda.Formatar(Decimal::Parse(c.valor)), c.esperado) << c.valor;

    const FormatoNumerico natureza("#,##0.00D;#,##0.00C");
    // Fixed starting value, so a failing amount turns up again on the next run. The unsigned
    // arithmetic below wraps modulo 2^64, which the language defines.
    std::uint64_t aleatorio = 12345;
    // Twenty digits carry the mantissas past both 64-bit limits, which have 19 digits signed and
    // 20 unsigned.
    for (int digitos = 1; digitos <= 20; ++digitos) {
        for (int variante = 0; variante < 4; ++variante) {
            // All nines, a one and zeros, and two runs of pseudo-random digits.
            Int128 m = 0;
            for (int d = 0; d < digitos; ++d) {
                aleatorio = aleatorio * 6364136223846793005ULL + 1442695040888963407ULL;
                // The random digit comes from the upper bits because the low bits of a generator
                // of this kind repeat after short periods. The state advances for the two fixed
                // variants as well, so removing a variant changes the digits of the others.
                const int digito = variante == 0   ? 9
                                   : variante == 1 ? (d == 0 ? 1 : 0)
                                                   : static_cast<int>((aleatorio >> 33) % 10);
                m = m * 10 + digito;
            }
            // Scales 0 and 1 need zeros added to reach two places, 2 matches the pattern, and 3
            // and 4 need rounding, which can carry: 999 at scale 3 is 0.999 and shows as 1,00.
            for (const int escala : {0, 1, 2, 3, 4}) {
                for (const int sinal : {1, -1}) {
                    const Decimal v = Decimal::FromRaw(m * sinal, escala);
                    SCOPED_TRACE(v.ToString());
                    // Both writers must agree on rounding and on the sign of tiny amounts, so a
                    // change to ToStringBR can fail here without any change to the formatter.
                    EXPECT_EQ(moeda.Formatar(v), v.ToStringBR(2));
                    const auto absoluto = v.Abs().ToStringBR(2);
                    // The side is chosen after rounding. With m = 1, scale 3 and a negative sign
                    // the value is -0.001, which rounds to zero and so takes D, not C.
                    const bool zero = RoundValor(v, 2).IsZero();
                    EXPECT_EQ(natureza.Formatar(v), absoluto + (zero || sinal > 0 ? "D" : "C"));
                }
            }
        }
    }
}

// Sections are positive, negative and zero, in that order, and the rounded value picks one. With
// no zero section, zero uses the first. A negative section supplies its own marking, so no minus
// is added: -5 gives (5,00).
TEST(Formato, FormatFloatSecoes) {
    struct Caso {
        const char* padrao;
        const char* valor;
        const char* esperado;
    };
    const Caso casos[] = {
        {"#,##0.00D;#,##0.00C", "1234.56", "1.234,56D"},
        {"#,##0.00D;#,##0.00C", "-1234.56", "1.234,56C"},
        {"#,##0.00D;#,##0.00C", "0", "0,00D"},
        {"#,##0.00C;#,##0.00D", "-0.001", "0,00C"}, // a negative rounding to zero is zero
        {"#,##0.00;(#,##0.00)", "-5", "(5,00)"},
        {"#,##0.00;(#,##0.00)", "-1234.56", "(1.234,56)"},
        {"#,##0.00;(#,##0.00)", "5", "5,00"},
        {"#,##0.00D;#,##0.00C;0.00", "0", "0,00"},
        {"#,##0.00D;#,##0.00C;0.00", "-0.004", "0,00"},
        {"#,##0.00D;#,##0.00C;0.00", "-7", "7,00C"},
        // ',' is the grouping flag in every section, so "0,00" is three digits and no decimal comma.
        {"#,##0.00D;#,##0.00C;0,00", "0", "000"},
        {"#,##0.00;;'zero'", "-3", "-3,00"}, // an empty negative section falls back to the positive one
        {"#,##0.00;;'zero'", "0", "zero"},
        {"0;'menos';'zero'", "-3", "menos"},
        {"0.00;'a;b'0.00", "-1", "a;b1,00"}, // ';' inside quotes is text
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatFloat(c.padrao, Decimal::Parse(c.valor)), c.esperado) << c.padrao << " " << c.valor;
}

TEST(Formato, FormatFloatDoubleEPadraoVazio) {
    EXPECT_EQ(FormatFloat("#,##0.00", 1234567.891), "1.234.567,89");
    EXPECT_EQ(FormatFloat("#,##0.00", 1.005), "1,01"); // through the shortest decimal, not 1.00499...
    EXPECT_EQ(FormatFloat("0.##", 1.5), "1,5");
    EXPECT_EQ(FormatFloat("", 0.1 + 0.2), "0,3"); // the general format keeps 15 significant digits
    // The empty pattern drops trailing zeros and does not group thousands.
    EXPECT_EQ(FormatFloat("", Decimal::Parse("1234.50")), "1234,5");
    EXPECT_EQ(FormatFloat("", Decimal::Parse("-0.25")), "-0,25");
    EXPECT_EQ(FormatFloat("", Decimal(0)), "0");
    // A Decimal keeps its 20 integer digits here; the cut to 15 significant digits shows with the
    // double above.
    EXPECT_EQ(FormatFloat("", Decimal::Parse("12345678901234567890")), "12345678901234567890");
    // NaN has no decimal value, so it raises an error instead of reaching the output as text.
    EXPECT_THROW(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), EDecimal);
}

TEST(Formato, FormatDateTimeCodigos) {
    // Day, month, hour, minute, second and milliseconds are chosen so that padded and unpadded
    // codes differ, for instance 07 and 7, or 045 and 45.
    const DataHora v(Data(2024, 3, 5), 14, 7, 9, 45); // a Tuesday
    struct Caso {
        const char* padrao;
        const char* esperado;
    };
    // The meaning of m depends on the code before it: after an hour it is minutes, even across the
    // literal in hh'h'mm, and after a day it is the month again, as in hh:mm dd/mm. An am/pm or
    // a/p mark anywhere in the pattern switches the hour to twelve-hour form, so 14 becomes 02.
    // Codes ignore case, and a letter that is no code, such as x, is copied.
    const Caso casos[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"ddd, dddd", "ter, terça-feira"},
        {"mmm mmmm", "mar março"},
        {"MMMM 'de' YYYY", "março de 2024"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h:n:s z", "14:7:9 45"},
        {"hh:mm", "14:07"}, // m after h is minutes
        {"hh'h'mm", "14h07"},
        {"hh:mm dd/mm", "14:07 05/03"},
        {"h:nn am/pm", "2:07 pm"},
        {"h:nn AM/PM", "2:07 PM"},
        {"hh:nn a/p", "02:07 p"},
        {"c", "05/03/2024 14:07:09"},
        {"", "05/03/2024 14:07:09"},
        {"\"dia\" d", "dia 5"},
        {"yyyymmdd", "20240305"},
        {"dd-mm-yyyy x", "05-03-2024 x"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatDateTime(c.padrao, v), c.esperado) << c.padrao;
}

TEST(Formato, FormatDateTimeCasosDeBorda) {
    EXPECT_EQ(FormatDateTime("c", Data(2024, 2, 29)), "29/02/2024"); // midnight leaves the time out
    EXPECT_EQ(FormatDateTime("ddd dddd", Data(2024, 3, 9)), "sáb sábado");
    EXPECT_EQ(FormatDateTime("ddd dddd", Data(2024, 3, 10)), "dom domingo");
    // Hour 0 and hour 12 both show as 12 on the twelve-hour clock; a bare remainder of 12 would
    // print 0.
    EXPECT_EQ(FormatDateTime("h a/p", DataHora(Data(2024, 1, 1), 0, 30)), "12 a");
    EXPECT_EQ(FormatDateTime("h am/pm", DataHora(Data(2024, 1, 1), 12, 0)), "12 pm");
    EXPECT_EQ(FormatDateTime("yy", Data(2005, 1, 1)), "05");
    EXPECT_EQ(FormatDateTime("mmm/yyyy", Data(2024, 12, 31)), "dez/2024");
}

// These names are capitalised, unlike the lower-case ones the date patterns give: Março here,
// março there. Numbers count from 1, and one outside the range raises ENError instead of indexing
// past a table.
TEST(Formato, NomesDeMesesEPeriodos) {
    EXPECT_EQ(MesExtenso(1), "Janeiro");
    EXPECT_EQ(MesExtenso(3), "Março");
    EXPECT_EQ(MesExtenso(12), "Dezembro");
    EXPECT_EQ(MesAbreviado(2), "Fev");
    EXPECT_EQ(MesAbreviado(12), "Dez");
    EXPECT_EQ(NomeSemestre(2), "2º Semestre");
    EXPECT_EQ(NomeTrimestre(4), "4º Trimestre");
    // June and July are the two sides of the half-year boundary.
    EXPECT_EQ(TnSemestre::DoMes(6), 1);
    EXPECT_EQ(TnSemestre::DoMes(7), 2);
    EXPECT_EQ(TnSemestre::Nome(1), "1º Semestre");
    for (int invalido : {0, 13})
        EXPECT_THROW(MesExtenso(invalido), ENError) << invalido;
    EXPECT_THROW(MesAbreviado(-1), ENError);
    EXPECT_THROW(NomeSemestre(3), ENError);
    EXPECT_THROW(NomeTrimestre(0), ENError);
    EXPECT_THROW(TnSemestre::DoMes(13), ENError);
}

// The first two sections trade places and a third stays where it is. Quotes are respected while
// splitting and copied unchanged, so 'a;b'0.00 moves as one piece. A pattern with a single section
// has nothing to swap and comes back as it was.
TEST(Formato, SecoesInvertidasParaAOutraNatureza) {
    const std::vector<std::pair<std::string, std::string>> casos{
        {"#,##0.00D;#,##0.00C", "#,##0.00C;#,##0.00D"},
        {"#,##0.00C;#,##0.00D;'zero'", "#,##0.00D;#,##0.00C;'zero'"},
        {"#,##0.00", "#,##0.00"},
        {"'a;b'0.00;(0.00)", "(0.00);'a;b'0.00"},
        {"", ""},
    };
    for (const auto& [padrao, invertido] : casos)
        EXPECT_EQ(InverterSecoesFormato(padrao), invertido) << padrao;
    // The negative value still picks the second section, which after the swap carries the D.
    EXPECT_EQ(FormatFloat(InverterSecoesFormato("#,##0.00D;#,##0.00C"), Decimal::Parse("-1234.5")),
              "1.234,50D");
}

TEST(Formato, EnumTipoPorTabela) {
    enum class Remessa { Nenhum, Inclusao, Substituicao };
    const TnEnumTipo<Remessa> tipos{{{Remessa::Nenhum, "Nenhum"},
                                     {Remessa::Inclusao, "Inclusão"},
                                     {Remessa::Substituicao, "Substituição"}}};
    EXPECT_EQ(tipos.Nome(Remessa::Inclusao), "Inclusão");
    // Folding case has to cover the accented letters too, since Ç and Ã are more than one byte in
    // UTF-8 and an ASCII-only comparison would miss them.
    EXPECT_EQ(tipos.Valor("SUBSTITUIÇÃO"), Remessa::Substituicao);
    EXPECT_EQ(tipos.Valor("nenhum"), Remessa::Nenhum);
    EXPECT_EQ(tipos.Valor("Inclusao"), std::nullopt); // case-insensitive, not accent-insensitive
    EXPECT_EQ(tipos.Valor(""), std::nullopt);
    // The two directions fail differently: an unknown text gives an empty optional, while a value
    // missing from the table raises an error.
    EXPECT_THROW(tipos.Nome(static_cast<Remessa>(9)), EConversao);
}

} // namespace
} // namespace fw
