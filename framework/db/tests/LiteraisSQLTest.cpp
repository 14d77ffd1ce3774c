/*
 * Pins down how a value and a field type turn into SQL literal text, and which combinations are
 * refused with EValorSQLInvalido instead of being written. Tables of cases drive ValorParaSQL in
 * both its forms, the bare literal and the field-operator-value condition, while ValorParaFiltro
 * is held to the same output without being given a type. DesquotarLiteral reads a quoted literal
 * back, so hostile text is checked by a round trip and not only by its expected spelling. The
 * remaining cases cover the identifier rule and the shortened text used in messages.
 */
#include "framework/db/LiteraisSQL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fw {
namespace {

using std::string_literals::operator""s;

// The text inside a literal produced by QuotarTexto, or nothing when the literal is not one well-formed
// quoted string (opening and closing quote, every inner quote doubled).
std::optional<std::string> DesquotarLiteral(const std::string& lit) {
    // The size check comes first because a lone quote is both front and back of its string and
    // would otherwise pass as an opening and closing pair.
    if (lit.size() < 2 || lit.front() != '\'' || lit.back() != '\'') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < lit.size(); ++i) {
        if (lit[i] == '\'') {
            // The loop stops short of the closing quote, so an inner quote needs a partner that is
            // not that closing one. In 'a'' (four characters) the quote at index 2 gives 2 + 2 >=
            // 4, and the literal is rejected.
            if (i + 2 >= lit.size() || lit[i + 1] != '\'') return std::nullopt;
            // Skips the first quote of the pair, so the line below appends just one.
            ++i;
        }
        out += lit[i];
    }
    return out;
}

TEST(LiteraisTipoCampo, ClassificaOsTipos) {
    struct Caso {
        TipoCampo tipo;
        bool numerico, texto, data;
    };
    // The three classes never overlap, and Desconhecido, Boolean and Blob belong to none of them,
    // so code that branches on these predicates has to handle those three separately.
    const Caso casos[] = {
        {TipoCampo::Desconhecido, false, false, false}, {TipoCampo::String, false, true, false},
        {TipoCampo::Memo, false, true, false},          {TipoCampo::Smallint, true, false, false},
        {TipoCampo::Integer, true, false, false},       {TipoCampo::Largeint, true, false, false},
        {TipoCampo::Float, true, false, false},         {TipoCampo::Currency, true, false, false},
        {TipoCampo::BCD, true, false, false},           {TipoCampo::FMTBcd, true, false, false},
        {TipoCampo::Date, false, false, true},          {TipoCampo::Time, false, false, true},
        {TipoCampo::DateTime, false, false, true},      {TipoCampo::Boolean, false, false, false},
        {TipoCampo::Blob, false, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        EXPECT_EQ(EhTipoNumerico(c.tipo), c.numerico);
        EXPECT_EQ(EhTipoTexto(c.tipo), c.texto);
        EXPECT_EQ(EhTipoData(c.tipo), c.data);
    }
}

TEST(LiteraisSQL, EscreveCadaTipo) {
    const Data d(2024, 3, 5);
    struct Caso {
        Variant valor;
        TipoCampo tipo;
        std::string esperado;
    };
    // The field type decides the form, not the value's own type: 12 is quoted for a String field,
    // while "1.234,56" becomes the bare number 1234.56 for Currency. A date field drops the time,
    // and a DateTime field given only a date gets midnight. Milliseconds appear only when they are
    // not zero, so 14:07:09 stays short and 250 ms adds .250. An empty Data or DataHora is written
    // as NULL, whereas an empty string in a text field stays ''.
    const Caso casos[] = {
        // null
        {Variant(), TipoCampo::Integer, "NULL"},
        {Variant(), TipoCampo::String, "NULL"},
        {Variant(), TipoCampo::Desconhecido, "NULL"},
        // numbers: canonical, no trailing fraction zeros, no point for whole values
        {42, TipoCampo::Integer, "42"},
        {9223372036854775807LL, TipoCampo::Largeint, "9223372036854775807"},
        {Decimal::Parse("-1234.56"), TipoCampo::BCD, "-1234.56"},
        {Decimal::Parse("1234.50"), TipoCampo::Currency, "1234.5"},
        {Decimal::Parse("5.00"), TipoCampo::Integer, "5"},
        {0.1, TipoCampo::Float, "0.1"},
        {-0.0, TipoCampo::Float, "0"},
        {1e-7, TipoCampo::Float, "0.0000001"},
        {"1.234,56", TipoCampo::Currency, "1234.56"},
        {"-1234.56", TipoCampo::FMTBcd, "-1234.56"},
        {" 12 ", TipoCampo::Smallint, "12"},
        {"1e3", TipoCampo::Integer, "1000"},
        {true, TipoCampo::Integer, "1"},
        // text
        {"abc", TipoCampo::String, "'abc'"},
        {"O'Brien", TipoCampo::Memo, "'O''Brien'"},
        {"", TipoCampo::String, "''"},
        {12, TipoCampo::String, "'12'"},
        {d, TipoCampo::String, "'2024-03-05'"},
        // dates
        {d, TipoCampo::Date, "'2024-03-05'"},
        {Data(), TipoCampo::Date, "NULL"},
        {"05/03/2024", TipoCampo::Date, "'2024-03-05'"},
        {"2024-03-05", TipoCampo::Date, "'2024-03-05'"},
        {"2024-03-05 10:11", TipoCampo::Date, "'2024-03-05'"},
        {DataHora(d, 23, 59), TipoCampo::Date, "'2024-03-05'"},
        {DataHora(d, 14, 7, 9, 250), TipoCampo::DateTime, "'2024-03-05 14:07:09.250'"},
        {d, TipoCampo::DateTime, "'2024-03-05 00:00:00'"},
        {"05/03/2024 10:11:12", TipoCampo::DateTime, "'2024-03-05 10:11:12'"},
        {DataHora(), TipoCampo::DateTime, "NULL"},
        {DataHora(d, 14, 7, 9), TipoCampo::Time, "'14:07:09'"},
        {"08:30", TipoCampo::Time, "'08:30:00'"},
        {"08:30:15.5", TipoCampo::Time, "'08:30:15.500'"},
        // booleans
        {true, TipoCampo::Boolean, "1"},
        {false, TipoCampo::Boolean, "0"},
        {0, TipoCampo::Boolean, "0"},
        {5, TipoCampo::Boolean, "1"},
        {"S", TipoCampo::Boolean, "1"},
        {"N", TipoCampo::Boolean, "0"},
        // unknown field type: chosen from the value
        {7, TipoCampo::Desconhecido, "7"},
        {Decimal::Parse("2.50"), TipoCampo::Desconhecido, "2.5"},
        {"it's", TipoCampo::Desconhecido, "'it''s'"},
        {d, TipoCampo::Desconhecido, "'2024-03-05'"},
        {DataHora(d, 1, 2, 3), TipoCampo::Desconhecido, "'2024-03-05 01:02:03'"},
        {false, TipoCampo::Desconhecido, "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(ValorParaSQL(c.valor, c.tipo), c.esperado);
    }
}

TEST(LiteraisSQL, RecusaValorQueNaoCabeNoTipo) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        Variant valor;
        TipoCampo tipo;
    };
    // Nothing is rounded, cut or guessed to make a value fit. 1.5 is refused for an Integer field
    // although 5.00 is accepted, because only the latter is whole. "1,234.56" is refused although
    // "1.234,56" is read as a number. An empty string is neither zero nor NULL for numeric and
    // date fields, and text must be valid UTF-8 with no NUL character.
    const Caso casos[] = {
        {"abc", TipoCampo::Integer},
        {"", TipoCampo::Float},
        {"12abc", TipoCampo::BCD},
        {"1;DROP", TipoCampo::Integer},
        {"1,234.56", TipoCampo::Currency},
        {std::nan(""), TipoCampo::Float},
        {inf, TipoCampo::Float},
        {-inf, TipoCampo::Desconhecido},
        {1e300, TipoCampo::Float},
        {Decimal::Parse("1.5"), TipoCampo::Integer},
        {"1,5", TipoCampo::Smallint},
        {2.5, TipoCampo::Largeint},
        {Data(2024, 1, 1), TipoCampo::Integer},
        {Bytes{1, 2}, TipoCampo::Desconhecido},
        {Bytes{1, 2}, TipoCampo::String},
        {"abc", TipoCampo::Blob},
        {"abc", TipoCampo::Date},
        {"", TipoCampo::Date},
        {"31/02/2024", TipoCampo::Date},
        {"2024-03-05 garbage", TipoCampo::Date},
        {"2024-03-05'; DROP TABLE x; --", TipoCampo::DateTime},
        {5, TipoCampo::Date},
        {"25:00", TipoCampo::Time},
        {Data(2024, 1, 1), TipoCampo::Time},
        {Data(2024, 1, 1), TipoCampo::Boolean},
        {"a\0b"s, TipoCampo::String},
        {"\xff", TipoCampo::String},
        {"\xc0\xa7", TipoCampo::String},   // overlong form of a quote
        {"\xed\xa0\x80", TipoCampo::Memo}, // UTF-16 surrogate
        {"caf\xc3", TipoCampo::String},    // cut in the middle of a character
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor.AsString());
        EXPECT_THROW(ValorParaSQL(c.valor, c.tipo), EValorSQLInvalido);
    }
}

TEST(LiteraisSQL, MensagemNomeiaOValor) {
    try {
        ValorParaSQL(Variant("12x"), TipoCampo::Integer);
        // Reached only when nothing was thrown; without it the case would pass silently.
        FAIL();
    } catch (const EValorSQLInvalido& e) {
        // The offending value has to appear in the message between double quotes, so that whoever
        // reads the error can find it.
        EXPECT_NE(std::string(e.what()).find("\"12x\""), std::string::npos) << e.what();
    }
}

// Every hostile text becomes exactly one quoted literal holding the same text, and never a number.
TEST(LiteraisSQL, TextoHostilViraUmSoLiteral) {
    // Backslashes are in the list because they must come through unchanged: only the single quote
    // is doubled. The two Unicode apostrophes are ordinary characters and must not be doubled
    // either. The string of 102400 quotes is the worst case for growth, since every character
    // doubles.
    const std::string hostis[] = {
        "'",
        "''",
        "O'Brien",
        "'; DROP TABLE x; --",
        "' OR '1'='1",
        "/* comentário",
        "*/ or 1=1 /*",
        ";",
        "1; DELETE FROM t",
        "\\",
        "\\'; DROP TABLE x; --",
        "a\\'b",
        "\n\r\t",
        "ação 日本語 🎉 '",
        "\xca\xbc",     // modifier letter apostrophe
        "\xe2\x80\x99", // right single quotation mark
        std::string(100 * 1024, '\''),
        [] {
            // Appends a nine-character piece until the size reaches 102400, which ends at 11378
            // pieces, or 102402 characters.
            std::string s;
            while (s.size() < 100 * 1024)
                s += "x'; --/*\\";
            return s;
        }(),
    };
    for (const auto& h : hostis) {
        // The shortened form keeps a failure on the 100 KB strings readable.
        SCOPED_TRACE(TrechoParaMensagem(h));
        auto lit = ValorParaSQL(Variant(h), TipoCampo::String);
        auto texto = DesquotarLiteral(lit);
        // ASSERT and not EXPECT, because the next check dereferences the optional and that is
        // undefined when it is empty.
        ASSERT_TRUE(texto.has_value()) << TrechoParaMensagem(lit);
        EXPECT_EQ(*texto, h);
        EXPECT_EQ(ValorParaFiltro(Variant(h)), lit);
        // Text such as "1; DELETE FROM t" starts with a digit, so the whole string has to be a
        // number, not just its beginning.
        EXPECT_THROW(ValorParaSQL(Variant(h), TipoCampo::Integer), EValorSQLInvalido);
        EXPECT_THROW(ValorParaSQL(Variant(h), TipoCampo::Currency), EValorSQLInvalido);
    }
    // A NUL character is refused even for a text field, unlike the strings above. The s suffix
    // matters: built from a plain character pointer, the string would end at the first NUL and the
    // case would lose its point.
    for (const auto& h : {"a\0b"s, "'\0; DROP TABLE x"s, std::string(100 * 1024, '\0')}) {
        EXPECT_THROW(ValorParaSQL(Variant(h), TipoCampo::String), EValorSQLInvalido);
        EXPECT_THROW(ValorParaSQL(Variant(h), TipoCampo::Integer), EValorSQLInvalido);
    }
}

TEST(LiteraisSQL, CampoOperadorValor) {
    struct Caso {
        std::string campo, op;
        Variant valor;
        TipoCampo tipo;
        std::string esperado;
    };
    // The operator comes out in upper case and the field name as given. Comparing with null turns
    // = into IS NULL and <> into IS NOT NULL, because in SQL a comparison with NULL is never true.
    // Other operators keep the plain form, so conta < NULL selects no rows.
    const Caso casos[] = {
        {"conta", "=", 5, TipoCampo::Integer, "conta = 5"},
        {"l.conta", ">=", "10", TipoCampo::Integer, "l.conta >= 10"},
        {"valor", "<", Decimal::Parse("1.50"), TipoCampo::Currency, "valor < 1.5"},
        {"nome", "like", "A%", TipoCampo::String, "nome LIKE 'A%'"},
        {"nome", "Not Like", "O'B%", TipoCampo::String, "nome NOT LIKE 'O''B%'"},
        {"_x1", "<>", "a", TipoCampo::String, "_x1 <> 'a'"},
        {"conta", "=", Variant(), TipoCampo::Integer, "conta IS NULL"},
        {"conta", "<>", Variant(), TipoCampo::Integer, "conta IS NOT NULL"},
        {"conta", "<", Variant(), TipoCampo::Integer, "conta < NULL"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorParaSQL(c.campo, c.op, c.valor, c.tipo), c.esperado);
}

TEST(LiteraisSQL, CampoOuOperadorInvalido) {
    // Operators match a fixed spelling apart from letter case: surrounding blanks or a doubled
    // space inside NOT LIKE are enough to be refused.
    const std::pair<std::string, std::string> casos[] = {
        {"conta; drop table x", "="},
        {"conta--", "="},
        {"1conta", "="},
        {"a.b.c", "="},
        {"", "="},
        {"conta ", "="},
        {"\"conta\"", "="},
        {"conta", "=="},
        {"conta", "= 1 or 1"},
        {"conta", "OR"},
        {"conta", ""},
        {"conta", " = "},
        {"conta", "NOT  LIKE"},
    };
    for (const auto& [campo, op] : casos) {
        SCOPED_TRACE(campo + " " + op);
        // The value 1 is valid for Integer, so the exception can only come from the field or the
        // operator.
        EXPECT_THROW(ValorParaSQL(campo, op, Variant(1), TipoCampo::Integer), EValorSQLInvalido);
    }
}

TEST(LiteraisSQL, Identificadores) {
    // A name has one part, or two joined by a dot, each starting with an ASCII letter or
    // underscore and going on with those or digits. Quoted and bracketed names are refused, as are
    // accented letters.
    const std::pair<std::string_view, bool> casos[] = {
        {"conta", true},  {"CONTA_1", true}, {"_x", true},      {"l.conta", true}, {"a1.b2", true},
        {"", false},      {"1a", false},     {"a.1b", false},   {"a.b.c", false},  {"a.", false},
        {".a", false},    {"a b", false},    {"a-b", false},    {"a;b", false},    {"a'", false},
        {"\"a\"", false}, {"[a]", false},    {"conção", false}, {"a$b", false},
    };
    for (const auto& [nome, ok] : casos)
        EXPECT_EQ(EhIdentificadorSQL(nome), ok) << nome;
}

TEST(LiteraisSQL, ValorParaFiltroUsaAsMesmasFormas) {
    // With no field type given, the form follows from the value's own type.
    EXPECT_EQ(ValorParaFiltro(Variant("D'Ávila")), "'D''Ávila'");
    EXPECT_EQ(ValorParaFiltro(Variant(Decimal::Parse("-10.50"))), "-10.5");
    EXPECT_EQ(ValorParaFiltro(Variant(3)), "3");
    EXPECT_EQ(ValorParaFiltro(Variant(Data(2023, 12, 31))), "'2023-12-31'");
    EXPECT_EQ(ValorParaFiltro(Variant()), "NULL");
    EXPECT_THROW(ValorParaFiltro(Variant(Bytes{1})), EValorSQLInvalido);
}

TEST(LiteraisSQL, TrechoParaMensagemFicaCurtoEImprimivel) {
    EXPECT_EQ(TrechoParaMensagem("3-5"), "3-5");
    // Each unprintable or invalid byte becomes one question mark, so the NUL, the 0xFF and the
    // line feed give three.
    EXPECT_EQ(TrechoParaMensagem("a\0b\xff\n"s), "a?b??");
    auto longo = TrechoParaMensagem(std::string(100 * 1024, 'x'));
    // The limit is 60 bytes, and the dots are added beyond it.
    EXPECT_EQ(longo, std::string(60, 'x') + "...");
    // A two-byte character across the limit is kept whole.
    auto acentos = TrechoParaMensagem(std::string(59, 'x') + "çç");
    // The first ç takes bytes 60 and 61, so the text kept is 61 bytes long and the second ç is
    // dropped.
    EXPECT_EQ(acentos, std::string(59, 'x') + "ç...");
}

} // namespace
} // namespace fw
