/*
 * Pins the exact SQL text the filter builders return and the exceptions they raise, so a change in
 * spacing, grouping or order of parts shows up as a failed comparison. Most tests walk a table of
 * inputs and expected strings. Hostile input is judged by structure instead: SepararLiterais cuts
 * the quoted literals out of a condition, and their contents are compared with what ParseIntervalo
 * reads from the same text. Codigos builds the long code lists that cross the limit of 500 per
 * list. Later tests place a finished condition inside a whole statement, or send the codes as
 * bound values.
 */
#include "framework/db/Filtros.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fw {
namespace {

using std::string_literals::operator""s;

// The condition with every quoted literal replaced by '?', and the texts those literals held. A literal
// left open makes the test fail.
std::pair<std::string, std::vector<std::string>> SepararLiterais(const std::string& sql) {
    std::string esqueleto;
    std::vector<std::string> textos;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        if (sql[i] != '\'') {
            esqueleto += sql[i];
            continue;
        }
        std::string texto;
        bool fechou = false;
        // The first ++i steps over the opening quote. On break, i rests on the closing quote and
        // the outer loop moves past it, so that quote is never taken for a new opening.
        for (++i; i < sql.size(); ++i) {
            // The doubled quote has to be tested before the single one, or 'O''B' would end at O
            // and be counted as two literals. Read this way it gives one '?' and the text O'B.
            if (sql[i] == '\'' && i + 1 < sql.size() && sql[i + 1] == '\'') {
                texto += '\'';
                ++i;
            } else if (sql[i] == '\'') {
                fechou = true;
                break;
            } else {
                texto += sql[i];
            }
        }
        // EXPECT_TRUE records the failure but doesn't stop the function, so an open literal still
        // adds its '?' and its partial text to the result.
        EXPECT_TRUE(fechou) << "literal aberto";
        esqueleto += '?';
        textos.push_back(texto);
    }
    return {esqueleto, textos};
}

// "de<sep>de+1<sep>...ate".
std::string Codigos(int de, int ate, char sep) {
    // The first number is written outside the loop, so no separator leads or trails: Codigos(1, 3,
    // ';') gives "1;2;3". When ate isn't above de, the result is de alone.
    std::string s = std::to_string(de);
    for (int i = de + 1; i <= ate; ++i)
        s += sep + std::to_string(i);
    return s;
}

TEST(FiltroParseIntervalo, LeItensECanonizaNumeros) {
    using Itens = std::vector<std::pair<std::string, std::string>>;
    // A single code comes back as a pair with equal ends, and order of first appearance is kept.
    // 007 is reduced to 7 before duplicates are compared, which is why it vanishes after 7 and the
    // result has four pairs, not five.
    EXPECT_EQ(ParseIntervalo(" 1 ; 3 .. 7;;007; -5..-2 ;"),
              (Itens{{"1", "1"}, {"3", "7"}, {"7", "7"}, {"-5", "-2"}}));
    // Blanks are trimmed around a text code but kept inside it, so "b c ..d" runs from "b c" to
    // "d".
    EXPECT_EQ(ParseIntervalo("A; b c ..d", TipoFiltro::Texto), (Itens{{"A", "A"}, {"b c", "d"}}));
    EXPECT_EQ(ParseIntervalo(""), Itens{});
    EXPECT_EQ(ParseIntervalo(" ; ;\t"), Itens{});
}

TEST(FiltroInterval, CaminhosPrincipais) {
    struct Caso {
        std::string coluna;
        std::string texto;
        TipoFiltro tipo;
        bool comAnd;
        std::string esperado;
    };
    const auto N = TipoFiltro::Numerico;
    const auto T = TipoFiltro::Texto;
    // Single codes are gathered ahead of the ranges whatever their typed order: "1;3..7;10" gives
    // the list (1,10) first, then the between. Parentheses appear only when an or joins several
    // parts. Text with no codes gives an empty string even with comAnd, so no dangling " and "
    // reaches the statement.
    const Caso casos[] = {
        {"conta", "5", N, false, "conta = 5"},
        {"conta", "1;3;10", N, false, "conta in (1,3,10)"},
        {"conta", "1;3..7;10", N, false, "(conta in (1,10) or conta between 3 and 7)"},
        {"conta", " 1 ; ; 3 ", N, false, "conta in (1,3)"},
        {"conta", "3..7", N, false, "conta between 3 and 7"},
        {"conta", "3..3", N, false, "conta = 3"},
        {"conta", "007", N, false, "conta = 7"},
        {"conta", "2..4;6..8", N, false, "(conta between 2 and 4 or conta between 6 and 8)"},
        {"l.conta", "5", N, true, " and l.conta = 5"},
        {"conta", "", N, false, ""},
        {"conta", " ;  ; ", N, true, ""},
        {"uf", "SP;RJ", T, false, "uf in ('SP','RJ')"},
        {"uf", "A..C;Z", T, false, "(uf = 'Z' or uf between 'A' and 'C')"},
        {"nome", "O'Brien", T, false, "nome = 'O''Brien'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(FilterInterval(c.coluna, c.texto, c.tipo, c.comAnd), c.esperado);
        // FiltroInclusion has to return the same text as FilterInterval for the whole table, so a
        // change to one must be carried to the other.
        EXPECT_EQ(FiltroInclusion(c.coluna, c.texto, c.tipo, c.comAnd), c.esperado);
    }
}

TEST(FiltroInterval, Modos) {
    struct Caso {
        int modo;
        std::string umaParte, duasPartes;
    };
    // In SQL, not (c = 5) is unknown when c is null and the row drops out; the mode with nulls
    // adds "c is null or" to keep it. The mode without parentheses leaves its or bare, and since
    // and binds tighter, the caller must group it when joining other conditions.
    const Caso casos[] = {
        {ModoIntervaloNormal, "c = 5", "(c = 5 or c between 7 and 9)"},
        {ModoIntervaloSemParenteses, "c = 5", "c = 5 or c between 7 and 9"},
        {ModoIntervaloNegado, "not (c = 5)", "not (c = 5 or c between 7 and 9)"},
        {ModoIntervaloNegadoComNulos, "(c is null or not (c = 5))",
         "(c is null or not (c = 5 or c between 7 and 9))"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        EXPECT_EQ(FilterInterval("c", "5", TipoFiltro::Numerico, false, c.modo), c.umaParte);
        EXPECT_EQ(FilterInterval("c", "5;7..9", TipoFiltro::Numerico, false, c.modo), c.duasPartes);
        EXPECT_EQ(FilterInterval("c", "5", TipoFiltro::Numerico, true, c.modo), " and " + c.umaParte);
        // Empty text means no condition in the negated modes too; it must not turn into "not ()"
        // or exclude rows.
        EXPECT_EQ(FilterInterval("c", "", TipoFiltro::Numerico, true, c.modo), "");
    }
    EXPECT_THROW(FilterInterval("c", "5", TipoFiltro::Numerico, false, 4), std::invalid_argument);
}

TEST(FiltroInterval, TextoForaDaGramaticaNomeiaOTrecho) {
    struct Caso {
        std::string texto;
        TipoFiltro tipo;
        std::string nomeado;
    };
    // The message names the piece that failed, not the whole input: "1;x" reports only "x". A
    // reversed range such as 5..3 is an error, not an empty match, and the twenty-digit code is
    // refused because it exceeds a 64-bit integer.
    const Caso casos[] = {
        {"3-5", TipoFiltro::Numerico, "\"3-5\""},
        {"1..", TipoFiltro::Numerico, "\"1..\""},
        {"..5", TipoFiltro::Numerico, "\"..5\""},
        {"..", TipoFiltro::Numerico, "\"..\""},
        {"a..b", TipoFiltro::Numerico, "\"a..b\""},
        {"5..3", TipoFiltro::Numerico, "\"5..3\""},
        {"1;x", TipoFiltro::Numerico, "\"x\""},
        {"1..2..3", TipoFiltro::Numerico, "\"1..2..3\""},
        {"1.5", TipoFiltro::Numerico, "\"1.5\""},
        {"+1", TipoFiltro::Numerico, "\"+1\""},
        {"99999999999999999999", TipoFiltro::Numerico, "\"99999999999999999999\""},
        {"1 2", TipoFiltro::Numerico, "\"1 2\""},
        {"a..", TipoFiltro::Texto, "\"a..\""},
        {"..b", TipoFiltro::Texto, "\"..b\""},
        {"a..b..c", TipoFiltro::Texto, "\"a..b..c\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        try {
            FilterInterval("conta", c.texto, c.tipo);
            // Without this line a call that throws nothing would pass unnoticed, as the checks sit
            // in the catch block.
            ADD_FAILURE() << "sem erro";
        } catch (const EFiltroInvalido& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("Intervalo inválido: " + c.nomeado), std::string::npos) << msg;
        }
        // No kind is passed here, so the text rows of the table must be refused as well.
        EXPECT_THROW(CheckInInclusion(c.texto, 1), EFiltroInvalido);
    }
}

// Hostile codes never leave their literal: with the literals cut out, only the condition's own words
// remain, and each literal holds one code as typed. The numeric kind refuses them all.
TEST(FiltroInterval, CodigosHostis) {
    // Semicolons still separate codes in the text kind: "1;2; DELETE FROM t" becomes three
    // literals, the last holding "DELETE FROM t". The numeric kind rejects the whole input because
    // of that third piece.
    const std::string hostis[] = {
        "'",
        "O'Brien",
        "'; DROP TABLE x; --",
        "' OR '1'='1",
        "/* x",
        "*/ or 1=1 /*",
        "1;2; DELETE FROM t",
        "\\",
        "\\'; DROP TABLE x; --",
        "ação 日本語 🎉 '",
        std::string(100 * 1024, '\''),
        [] {
            // Nine characters are added per turn, so the loop stops at 102402. The pattern holds
            // neither ';' nor "..", which keeps the whole string one code.
            std::string s;
            while (s.size() < 100 * 1024)
                s += "x' -- /*\\";
            return s;
        }(),
    };
    for (const auto& h : hostis) {
        SCOPED_TRACE(TrechoParaMensagem(h));
        EXPECT_THROW(FilterInterval("nome", h, TipoFiltro::Numerico), EFiltroInvalido);
        auto filtro = FilterInterval("nome", h, TipoFiltro::Texto);
        auto [esqueleto, textos] = SepararLiterais(filtro);
        // The argument is a set of characters, not a phrase. It covers "nome = ?" and "nome in
        // (?,?)", while a leaked quote, semicolon, dash or slash falls outside it.
        EXPECT_EQ(esqueleto.find_first_not_of("nome in(),?=btwa"), std::string::npos) << esqueleto;
        std::vector<std::string> codigos;
        // Taking only de is enough because none of the inputs contains "..", so both ends of each
        // pair are equal. A hostile range added to the list would need ate as well.
        for (const auto& [de, ate] : ParseIntervalo(h, TipoFiltro::Texto))
            codigos.push_back(de);
        EXPECT_EQ(textos, codigos);
    }
    // The s suffix keeps the zero byte; a plain C string would end at it. The two kinds fail with
    // different exceptions: the numeric one as a malformed interval, the text one as a value that
    // can't be written in SQL.
    for (const auto& h : {"a\0b"s, "';\0"s}) {
        EXPECT_THROW(FilterInterval("nome", h, TipoFiltro::Numerico), EFiltroInvalido);
        EXPECT_THROW(FilterInterval("nome", h, TipoFiltro::Texto), EValorSQLInvalido);
    }
    // The byte 0xC0 never occurs in valid UTF-8, so the text is refused rather than quoted.
    EXPECT_THROW(FilterInterval("nome", "\xc0\xa7", TipoFiltro::Texto), EValorSQLInvalido);
}

TEST(FiltroInterval, ListasDeQuinhentos) {
    // 1201 codes split into 500, 500 and 201, joined by or inside one outer pair of parentheses.
    EXPECT_EQ(FilterInterval("conta", Codigos(1, 1201, ';')),
              "(conta in (" + Codigos(1, 500, ',') + ") or conta in (" + Codigos(501, 1000, ',') +
                  ") or conta in (" + Codigos(1001, 1201, ',') + "))");
    // A last list of one code is written as an equality.
    EXPECT_EQ(FilterInterval("conta", Codigos(1, 501, ';') + ";7..9"),
              "(conta in (" + Codigos(1, 500, ',') + ") or conta = 501 or conta between 7 and 9)");
}

TEST(FiltroInterval, ColunaPrecisaSerIdentificador) {
    // A column name can't be quoted like a value, so it has to pass as an identifier or the
    // builder throws. One qualifier is accepted elsewhere, as in l.conta, but "a.b.c" has one too
    // many.
    for (const std::string coluna : {"conta; drop table x", "conta--", "(select 1)", "", "a.b.c"}) {
        EXPECT_THROW(FilterInterval(coluna, "1"), EValorSQLInvalido) << coluna;
        EXPECT_THROW(CriarFiltroIn(coluna, {1}), EValorSQLInvalido) << coluna;
        EXPECT_THROW(FiltroEntre(coluna, 1, 2), EValorSQLInvalido) << coluna;
        EXPECT_THROW(FiltroIgual(coluna, 1), EValorSQLInvalido) << coluna;
    }
}

TEST(FiltroEntre, LadosVaziosViramUmaComparacao) {
    const Data jan1(2024, 1, 1), jan31(2024, 1, 31);
    struct Caso {
        Variant de, ate;
        TipoCampo tipo;
        bool comAnd;
        std::string esperado;
    };
    // A null or blank end leaves that side open and turns between into a single comparison. With
    // both ends blank there is no condition, and comAnd adds nothing.
    const Caso casos[] = {
        {jan1, jan31, TipoCampo::Date, false, "data between '2024-01-01' and '2024-01-31'"},
        {jan1, Variant(), TipoCampo::Date, false, "data >= '2024-01-01'"},
        {Variant(), jan31, TipoCampo::Date, true, " and data <= '2024-01-31'"},
        {"01/01/2024", "  ", TipoCampo::Date, false, "data >= '2024-01-01'"},
        {Variant(), "", TipoCampo::Date, true, ""},
        {"O'A", "O'Z", TipoCampo::String, false, "data between 'O''A' and 'O''Z'"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FiltroEntre("data", c.de, c.ate, c.tipo, c.comAnd), c.esperado);
    // An end that isn't a date must throw; treating it as blank would silently widen the filter.
    EXPECT_THROW(FiltroEntre("data", "x", jan31, TipoCampo::Date), EValorSQLInvalido);
}

TEST(FiltroComparacao, UsaOsLiteraisSQL) {
    EXPECT_EQ(FiltroIgual("conta", 5, TipoCampo::Integer), "conta = 5");
    // A comparison with NULL through = or <> is never true in SQL, so a null value switches to IS
    // NULL or IS NOT NULL. In FiltroEntre the same null means an open side.
    EXPECT_EQ(FiltroIgual("conta", Variant(), TipoCampo::Integer, true), " and conta IS NULL");
    EXPECT_EQ(FiltroDiferente("nome", "O'B", TipoCampo::String), "nome <> 'O''B'");
    EXPECT_EQ(FiltroDiferente("nome", Variant(), TipoCampo::String), "nome IS NOT NULL");
    EXPECT_EQ(FiltroMaiorIgual("valor", "1.234,5", TipoCampo::Currency, true), " and valor >= 1234.5");
    EXPECT_EQ(FiltroMenorIgual("data", Data(2024, 2, 29), TipoCampo::Date), "data <= '2024-02-29'");
    EXPECT_THROW(FiltroIgual("conta", "1 or 1=1", TipoCampo::Integer), EValorSQLInvalido);
}

TEST(FiltroIn, ListasEVazio) {
    // An empty list must match no rows, hence 1=0. This is the opposite of FilterInterval, where
    // empty text restricts nothing, so the two can't be swapped without care.
    EXPECT_EQ(CriarFiltroIn("conta", {}), "1=0");
    EXPECT_EQ(CriarFiltroIn("conta", {}, TipoCampo::Integer, true), " and 1=0");
    EXPECT_EQ(CriarFiltroIn("conta", {1}, TipoCampo::Integer), "(conta = 1)");
    // Values are converted to the field type before writing, so the string "2" and the decimal 3.0
    // come out as 2 and 3.
    EXPECT_EQ(CriarFiltroIn("conta", {1, "2", Decimal::Parse("3.0")}, TipoCampo::Integer),
              "(conta in (1,2,3))");
    EXPECT_EQ(CriarFiltroIn("nome", {"a'b", "; --"}, TipoCampo::String, true),
              " and (nome in ('a''b','; --'))");
    EXPECT_THROW(CriarFiltroIn("conta", {1, "x"}, TipoCampo::Integer), EValorSQLInvalido);

    std::vector<Variant> valores;
    for (int i = 1; i <= 1201; ++i)
        valores.emplace_back(i);
    auto filtro = CriarFiltroIn("conta", valores, TipoCampo::Integer);
    auto [esqueleto, textos] = SepararLiterais(filtro);
    EXPECT_TRUE(textos.empty());
    std::size_t listas = 0;
    // Searching again from p + 1 moves past the match just counted; from p it would find the same
    // one forever.
    for (auto p = filtro.find("conta in ("); p != std::string::npos; p = filtro.find("conta in (", p + 1))
        ++listas;
    EXPECT_EQ(listas, 3u);
    EXPECT_EQ(filtro.front(), '(');
    EXPECT_NE(filtro.find(",500) or conta in (501,"), std::string::npos);
    EXPECT_NE(filtro.find(",1000) or conta in (1001,"), std::string::npos);
    // The last seven characters show that both the final list and the outer group are closed.
    EXPECT_EQ(filtro.substr(filtro.size() - 7), ",1201))");
}

TEST(FiltroCheckInInclusion, CodigoNoIntervalo) {
    struct Caso {
        std::string texto;
        std::int64_t codigo;
        bool esperado;
    };
    // Both ends of a range belong to it, so 7 is inside 3..7 and 8 is not. Text without codes
    // contains nothing and gives false, although as a filter it would let all rows through.
    const Caso casos[] = {
        {"1;3..7;10", 1, true},  {"1;3..7;10", 5, true},  {"1;3..7;10", 7, true},
        {"1;3..7;10", 8, false}, {"1;3..7;10", 10, true}, {"1;3..7;10", 0, false},
        {"-5..-1", -3, true},    {"", 1, false},          {" ; ", 1, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CheckInInclusion(c.texto, c.codigo), c.esperado) << c.texto << " " << c.codigo;
}

TEST(FiltroNoSQL, AdicionaNoLugarCerto) {
    struct Caso {
        std::string sql, esperado;
    };
    // Only a where, group by or order by of the outer statement counts; those inside parentheses,
    // literals, quoted names or comments are passed over. An existing condition is wrapped, since
    // b = 2 or c = 3 and a = 1 would let rows with b = 2 escape the new filter. The text goes
    // before trailing blanks and comments, as anything placed after "--" on that line would be
    // ignored.
    const Caso casos[] = {
        {"select * from t", "select * from t where a = 1"},
        {"select * from t  ", "select * from t where a = 1  "},
        {"select * from t where b = 2", "select * from t where (b = 2) and (a = 1)"},
        {"select * from t WHERE b = 2 or c = 3 order by b",
         "select * from t WHERE (b = 2 or c = 3) and (a = 1) order by b"},
        {"select x, count(*) from t group by x", "select x, count(*) from t where a = 1 group by x"},
        {"SELECT * FROM t\nORDER  BY x", "SELECT * FROM t where a = 1\nORDER  BY x"},
        {"select * from (select * from u where k = 1 order by k) s order by 1",
         "select * from (select * from u where k = 1 order by k) s where a = 1 order by 1"},
        {"select * from t where nome = 'x where y order by z'",
         "select * from t where (nome = 'x where y order by z') and (a = 1)"},
        {"select \"order\" by_ from t", "select \"order\" by_ from t where a = 1"},
        {"select order_no from t order by order_no", "select order_no from t where a = 1 order by order_no"},
        {"select * from t -- order by x", "select * from t where a = 1 -- order by x"},
        {"select * from t where b = 1 -- nota\norder by b",
         "select * from t where (b = 1) and (a = 1) -- nota\norder by b"},
        {"select * from t /* where */ order by b", "select * from t where a = 1 /* where */ order by b"},
        {"select sum(v) over (partition by a order by b) from t",
         "select sum(v) over (partition by a order by b) from t where a = 1"},
        {"select * from t order /* c */ by x", "select * from t where a = 1 order /* c */ by x"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AdicionarFiltroNoSQL(c.sql, "a = 1"), c.esperado) << c.sql;
    EXPECT_EQ(AdicionarFiltroNoSQL("select * from t", ""), "select * from t");
    EXPECT_EQ(AdicionarFiltroNoSQL("select * from t", "  "), "select * from t");
}

TEST(FiltroNoSQL, TrocaOMarcador) {
    // The space before the marker stays and the filter brings its own, hence two spaces in the
    // result.
    EXPECT_EQ(TrocarFiltroNoSQL("select * from t where 1=1 /*FILTRO*/", "/*FILTRO*/", " and a = 1"),
              "select * from t where 1=1  and a = 1");
    EXPECT_EQ(TrocarFiltroNoSQL("/*F*/ x /*F*/", "/*F*/", "y"), "y x y");
    EXPECT_EQ(TrocarFiltroNoSQL("select 1", "/*F*/", "y"), "select 1");
    EXPECT_EQ(TrocarFiltroNoSQL("select 1 /*F*/", "/*F*/", ""), "select 1 ");
    // An empty marker leaves the statement as it is; an empty string is found at any position, so
    // searching for it would have no meaningful end.
    EXPECT_EQ(TrocarFiltroNoSQL("select 1", "", "y"), "select 1");
}

TEST(FiltroBitLigado, Bits) {
    struct Caso {
        std::int64_t valor;
        int bit;
        bool esperado;
    };
    // 5 is 101 in binary, so bits 0 and 2 are on and bit 1 is off. Bit 63 is the sign bit.
    // Positions 64 and -1 give false; in C++ shifting a 64-bit value by such amounts is undefined.
    const Caso casos[] = {
        {5, 0, true},          {5, 1, false},  {5, 2, true},   {-1, 63, true},
        {INT64_MIN, 63, true}, {1, 64, false}, {1, -1, false}, {0, 0, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(BitLigado(c.valor, c.bit), c.esperado) << c.valor << " " << c.bit;
}

} // namespace
} // namespace fw

namespace fw {
namespace {

// The bound form: the statement holds only names, the codes travel as values, numbering goes on from the
// values already gathered.
TEST(FiltroIntervaloVinculado, NomesNoTextoCodigosNosValores) {
    // The number in a name is the position its value takes in the vector. With 7 already at
    // position 0, the new codes become pFiltro1 to pFiltro3, and the next call starts at pFiltro4.
    std::vector<Variant> valores{Variant(7)};
    EXPECT_EQ(FiltroIntervaloVinculado("L.CONTACTB", " 1; 3..5 ", valores),
              " and (L.CONTACTB = :pFiltro1 or L.CONTACTB between :pFiltro2 and :pFiltro3)");
    ASSERT_EQ(valores.size(), 4u);
    EXPECT_EQ(valores[1].AsInt64(), 1);
    EXPECT_EQ(valores[3].AsInt64(), 5);
    EXPECT_EQ(FiltroIntervaloVinculado("X", "   ", valores), "");
    EXPECT_EQ(FiltroIntervaloVinculado("X", "O'Brien", valores, TipoFiltro::Texto), " and (X = :pFiltro4)");
    // The bound value keeps its single quote undoubled, because it never becomes part of the SQL
    // text.
    EXPECT_EQ(valores[4].AsString(), "O'Brien");
    EXPECT_THROW(FiltroIntervaloVinculado("X", "1'; drop table LCTOCTB; --", valores), EFiltroInvalido);
    // A refused text must leave the vector as it was; a leftover value would shift the numbering
    // of the names that follow.
    EXPECT_EQ(valores.size(), 5u);
}

} // namespace
} // namespace fw
