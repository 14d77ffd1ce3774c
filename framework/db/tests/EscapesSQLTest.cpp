/*
 * Checks how the escapes written in braces inside SQL text are expanded for SQLite and PostgreSQL,
 * and how malformed ones are refused. Accepted input goes through ConferirCasos, as a table giving
 * the input and the text expected for each dialect. Refused input goes through Erro, which turns
 * the exception into its message so that a telling piece of it can be searched for. The cases move
 * from single escapes to branches chosen by dialect, nesting, literals and comments, and then to
 * errors. The tests compare text with text and share no state.
 */
#include "framework/db/EscapesSQL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fw::Dialeto;
using fw::ExpandirEscapes;

namespace {

// One input with the exact text wanted for each dialect; spaces count, as the comparison is by
// equality.
struct CasoEscape {
    std::string entrada;
    std::string sqlite;
    std::string pg;
};

void ConferirCasos(const std::vector<CasoEscape>& casos) {
    for (const auto& c : casos) {
        // Every case fails at the same two lines below, so the trace adds the input to the failure
        // message.
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(ExpandirEscapes(c.entrada, Dialeto::SQLite), c.sqlite);
        EXPECT_EQ(ExpandirEscapes(c.entrada, Dialeto::PostgreSQL), c.pg);
    }
}

// The message of the ESQLTexto thrown, or "" when nothing was thrown.
std::string Erro(const std::string& sql, Dialeto d = Dialeto::SQLite) {
    // Only ESQLTexto is turned into text; another exception leaves the function and fails the
    // test. With "" for success, a search for a non-empty piece finds nothing, so an escape
    // wrongly accepted fails too.
    try {
        ExpandirEscapes(sql, d);
    } catch (const fw::ESQLTexto& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(EscapesSQL, CadaEscapeNosDoisDialetos) {
    // The two texts differ where the databases do: STRFTIME yields text in SQLite and so is cast
    // to a number, and PostgreSQL rounds to a number of places only for NUMERIC, hence the cast
    // inside ROUND.
    ConferirCasos({
        {"SELECT a FROM t {LIMIT(10)}", "SELECT a FROM t LIMIT 10", "SELECT a FROM t LIMIT 10"},
        {"{CONCAT(a, b, 'x')}", "(a || b || 'x')", "(a || b || 'x')"},
        {"{LENGTH(nome)}", "LENGTH(nome)", "LENGTH(nome)"},
        {"{SUBSTRING(conta, 1, 3)}", "SUBSTR(conta, 1, 3)", "SUBSTRING(conta FROM 1 FOR 3)"},
        {"{SUBSTRING(conta, 2)}", "SUBSTR(conta, 2)", "SUBSTRING(conta FROM 2)"},
        {"{UCASE(nome)}", "UPPER(nome)", "UPPER(nome)"},
        {"{LCASE(nome)}", "LOWER(nome)", "LOWER(nome)"},
        {"{MONTH(data)}", "CAST(STRFTIME('%m', data) AS INTEGER)", "EXTRACT(MONTH FROM data)::integer"},
        {"{YEAR(data)}", "CAST(STRFTIME('%Y', data) AS INTEGER)", "EXTRACT(YEAR FROM data)::integer"},
        {"{DAY(data)}", "CAST(STRFTIME('%d', data) AS INTEGER)", "EXTRACT(DAY FROM data)::integer"},
        {"{ROUND(valor * 1.5, 2)}", "ROUND(valor * 1.5, 2)", "ROUND(CAST(valor * 1.5 AS NUMERIC), 2)"},
        {"{SEMACENTO(nome)}", "SEMACENTO(nome)", "unaccent(nome)"},
        {"{GETDATE}", "CURRENT_DATE", "CURRENT_DATE"},
        {"{CURRENT_DATE}", "CURRENT_DATE", "CURRENT_DATE"},
    });
}

TEST(EscapesSQL, ConvertParaCadaTipo) {
    // Several types fall together on SQLite: dates and timestamps become TEXT, and both integer
    // sizes become INTEGER, which holds 64 bits there.
    ConferirCasos({
        {"{fn CONVERT(x, SQL_VARCHAR)}", "CAST(x AS TEXT)", "CAST(x AS VARCHAR)"},
        {"{fn CONVERT(x, SQL_INTEGER)}", "CAST(x AS INTEGER)", "CAST(x AS INTEGER)"},
        {"{fn CONVERT(x, SQL_BIGINT)}", "CAST(x AS INTEGER)", "CAST(x AS BIGINT)"},
        {"{fn CONVERT(x, SQL_DOUBLE)}", "CAST(x AS REAL)", "CAST(x AS DOUBLE PRECISION)"},
        {"{fn CONVERT(x, SQL_NUMERIC)}", "CAST(x AS NUMERIC)", "CAST(x AS NUMERIC)"},
        {"{fn CONVERT(x, SQL_DATE)}", "CAST(x AS TEXT)", "CAST(x AS DATE)"},
        {"{fn CONVERT(x, SQL_TIMESTAMP)}", "CAST(x AS TEXT)", "CAST(x AS TIMESTAMP)"},
    });
}

TEST(EscapesSQL, NomesSemDiferencaDeCaixaEEspacosTolerados) {
    // Spaces around the name and around an argument are dropped, and empty parentheses count as no
    // arguments, so {GETDATE()} equals {GETDATE}.
    ConferirCasos({
        {"{limit(5)}", "LIMIT 5", "LIMIT 5"},
        {"{Fn Convert(x, sql_bigint)}", "CAST(x AS INTEGER)", "CAST(x AS BIGINT)"},
        {"{ UCase ( a ) }", "UPPER(a)", "UPPER(a)"},
        {"{GETDATE()}", "CURRENT_DATE", "CURRENT_DATE"},
    });
}

TEST(EscapesSQL, IifEscolheORamoDoDialeto) {
    // The arguments are pairs of dialect and text, and PG and POSTGRESQL name the same dialect.
    // When no pair fits, the escape leaves nothing: "x{iif(...)}y" becomes "xy". Commas inside
    // parentheses, quotes or inner escapes do not split a branch, and the spaces around a branch
    // are trimmed.
    ConferirCasos({
        {"{iif(SQLITE, a, PG, b)}", "a", "b"},
        {"{iif(POSTGRESQL, b, SQLITE, a)}", "a", "b"},
        {"{iif(sqlite, a, pg, b)}", "a", "b"},
        {"x{iif(FIREBIRD, FIRST 1, MSSQL, TOP 1, ORACLE, ROWNUM)}y", "xy", "xy"},
        {"{iif(PG, b)}", "b", "b"}, // SQLite takes the server's branch when it has none of its own
        {"x {iif(ORACLE, AND ROWNUM = 1, PG, LIMIT 1)}", "x LIMIT 1", "x LIMIT 1"},
        // The first matching branch wins; a branch may be empty.
        {"{iif(PG, b, POSTGRESQL, c, SQLITE, )}", "", "b"},
        {"{iif(SQLITE,  f(a, b) || 'x, y' , PG, g(a))}", "f(a, b) || 'x, y'", "g(a)"},
        {"{iif(SQLITE, {UCASE(a)}, PG, {CONCAT(a, {LCASE(b)})})}", "UPPER(a)", "(a || LOWER(b))"},
    });
}

TEST(EscapesSQL, EscapesAninhados) {
    ConferirCasos({
        {"{CONCAT({UCASE(a)}, b)}", "(UPPER(a) || b)", "(UPPER(a) || b)"},
        {"{CONCAT({SUBSTRING(a, 1, 2)}, f(b, c))}", "(SUBSTR(a, 1, 2) || f(b, c))",
         "(SUBSTRING(a FROM 1 FOR 2) || f(b, c))"},
        {"{UCASE({SEMACENTO({LCASE(x)})})}", "UPPER(SEMACENTO(LOWER(x)))", "UPPER(unaccent(LOWER(x)))"},
        {"SELECT {YEAR(d)}, {MONTH(d)} FROM t {LIMIT(1)}",
         "SELECT CAST(STRFTIME('%Y', d) AS INTEGER), CAST(STRFTIME('%m', d) AS INTEGER) FROM t LIMIT 1",
         "SELECT EXTRACT(YEAR FROM d)::integer, EXTRACT(MONTH FROM d)::integer FROM t LIMIT 1"},
    });
}

TEST(EscapesSQL, ArgumentosRespeitamLiteraisEComentarios) {
    // A doubled quote does not end a literal, so 'it''s, ok' is one argument and the first case
    // has three arguments, not five.
    ConferirCasos({
        {"{CONCAT('a, b)', '{x}', 'it''s, ok')}", "('a, b)' || '{x}' || 'it''s, ok')",
         "('a, b)' || '{x}' || 'it''s, ok')"},
        {"{CONCAT(a /* , } */, b)}", "(a /* , } */ || b)", "(a /* , } */ || b)"},
        // The newline ending a line comment is kept, or the comment would swallow the rest.
        {"{CONCAT(a -- first, }\n, b)}", "(a -- first, }\n || b)", "(a -- first, }\n || b)"},
    });
}

TEST(EscapesSQL, ChavesEmLiteraisEComentariosFicamIntactas) {
    // Besides braces in quotes and comments, the list has a lone "-" and "/", which must not be
    // taken for the start of a comment.
    const std::vector<std::string> intactos = {
        "SELECT '{LIMIT(x)}' FROM t",
        "SELECT 'it''s {FOO}' FROM t",
        "SELECT a FROM t -- {FOO\nWHERE b = 1",
        "SELECT a /* {FOO} { */ FROM t",
        "SELECT \"{col}\" FROM t",
        "SELECT a FROM t WHERE b = 'x'",
        "SELECT a - b / c FROM t",
    };
    for (const auto& sql : intactos) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(ExpandirEscapes(sql, Dialeto::SQLite), sql);
        EXPECT_EQ(ExpandirEscapes(sql, Dialeto::PostgreSQL), sql);
    }
    // Only the brace standing in plain SQL is expanded; the literal passed to UCASE keeps its own
    // braces.
    EXPECT_EQ(ExpandirEscapes("SELECT '{x}' || {UCASE('{y}')} -- {z", Dialeto::SQLite),
              "SELECT '{x}' || UPPER('{y}') -- {z");
}

TEST(EscapesSQL, TextoSemEscapesPassaEmQualquerDialeto) {
    // A dialect without escape support still takes text that has none: braces inside a literal do
    // not count.
    EXPECT_EQ(ExpandirEscapes("SELECT 1 FROM t", Dialeto::Firebird), "SELECT 1 FROM t");
    EXPECT_EQ(ExpandirEscapes("SELECT '{x}' FROM t", Dialeto::Oracle), "SELECT '{x}' FROM t");
}

TEST(EscapesSQL, ErrosDeEscapeMalFormado) {
    struct CasoErro {
        std::string entrada;
        std::string trecho; // part of the message
    };
    // Positions count from 1: in "SELECT {FOO(a)}" the brace has index 7 and is reported as 8.
    // LIMIT takes only an unsigned whole number, so a parameter, a fraction and a sign are
    // refused. The DB2 case fails on SQLite even though its first branch fits, so the names after
    // the chosen branch are checked as well.
    const std::vector<CasoErro> casos = {
        {"SELECT {FOO(a)}", "desconhecido {FOO} na posição 8"},
        {"{CONCAT({Bar(a)}, b)}", "{Bar}"},
        {"SELECT {LIMIT(10)", "posição 8 não foi fechada"},
        {"SELECT {LIMIT(10", "não foi fechada"},
        {"SELECT {UCASE(a)", "não foi fechada"},
        {"SELECT {UCASE(a) FROM t", "esperado '}', encontrado 'F'"},
        {"{CONCAT('a}, b)", "não foi fechada"},
        {"{", "não foi fechada"},
        {"{LIMIT(abc)}", "inteiro, recebeu 'abc'"},
        {"{LIMIT(:n)}", "inteiro"},
        {"{LIMIT(1.5)}", "inteiro"},
        {"{LIMIT(-1)}", "inteiro"},
        {"{iif(SQLITE, a, DB2, b)}", "dialeto desconhecido 'DB2'"},
        {"{iif(PG, a, SQLITE)}", "pares"},
        {"{fn CONVERT(x, SQL_BLOB)}", "tipo de conversão desconhecido 'SQL_BLOB'"},
        {"{SUBSTRING(x)}", "de 2 a 3 argumentos, recebeu 1"},
        {"{UCASE()}", "espera 1 argumento(s), recebeu 0"},
        {"{CONCAT(a)}", "ao menos 2"},
        {"{GETDATE(x)}", "espera 0"},
        {"{CONCAT(a, , b)}", "argumento 2 está vazio"},
        {"{UCASE(a}", "falta ')'"},
        {"{LIMIT 10}", "esperado '}'"},
        {"{ }", "sem nome"},
        {"{fn }", "sem nome"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        for (Dialeto d : {Dialeto::SQLite, Dialeto::PostgreSQL})
            EXPECT_NE(Erro(c.entrada, d).find(c.trecho), std::string::npos) << Erro(c.entrada, d);
    }
}

TEST(EscapesSQL, DialetoSemSuporteRecusaEscapes) {
    for (Dialeto d : {Dialeto::Firebird, Dialeto::Oracle, Dialeto::SQLServer})
        EXPECT_NE(Erro("SELECT a FROM t {LIMIT(1)}", d).find("não são suportados"), std::string::npos);
    EXPECT_NE(Erro("{LIMIT(1)}", Dialeto::Firebird).find("Firebird"), std::string::npos);
}

TEST(EscapesSQL, ErroEhUmENError) {
    // EXPECT_THROW also accepts a derived type, so this holds as long as ESQLTexto stays an
    // ENError and callers catching the base still see it.
    EXPECT_THROW(ExpandirEscapes("{FOO}", Dialeto::SQLite), fw::ENError);
}
