/*
 * Checks the rewriting of :name parameters into the numbered placeholders of each dialect, ?1 for
 * SQLite and $1 for PostgreSQL. PrepararParametros returns the new text with two lists: nomes, one
 * entry per occurrence as written, and nomesUnicos, one upper-case entry per value to bind.
 * TemParametros answers only whether a statement has parameters and must agree with it. Colons
 * inside quotes, comments, casts and array slices have to stay untouched.
 */
#include "framework/db/ParametrosSQL.h"

#include "framework/db/EscapesSQL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using fw::Dialeto;
using fw::PrepararParametros;
using fw::TemParametros;
using Nomes = std::vector<std::string>;

TEST(ParametrosSQL, PlaceholdersDeCadaDialeto) {
    const std::string sql = "SELECT a FROM t WHERE b = :conta AND c >= :data_ini AND d <> :_p1";
    const auto lite = PrepararParametros(sql, Dialeto::SQLite);
    EXPECT_EQ(lite.sql, "SELECT a FROM t WHERE b = ?1 AND c >= ?2 AND d <> ?3");
    EXPECT_EQ(lite.nomes, (Nomes{"conta", "data_ini", "_p1"}));
    // The position in this list plus one is the placeholder number, so values must be bound in
    // this order.
    EXPECT_EQ(lite.nomesUnicos, (Nomes{"CONTA", "DATA_INI", "_P1"}));

    const auto pg = PrepararParametros(sql, Dialeto::PostgreSQL);
    EXPECT_EQ(pg.sql, "SELECT a FROM t WHERE b = $1 AND c >= $2 AND d <> $3");
    EXPECT_EQ(pg.nomes, lite.nomes);
    EXPECT_EQ(pg.nomesUnicos, lite.nomesUnicos);
}

TEST(ParametrosSQL, NomeRepetidoLigaUmaVezSemDiferencaDeCaixa) {
    const auto r =
        PrepararParametros("WHERE a = :Cod OR b = :outro OR c = :COD OR d = :cod", Dialeto::PostgreSQL);
    // Four occurrences share two values: every spelling of cod maps to $1, and only outro takes a
    // new number.
    EXPECT_EQ(r.sql, "WHERE a = $1 OR b = $2 OR c = $1 OR d = $1");
    EXPECT_EQ(r.nomes, (Nomes{"Cod", "outro", "COD", "cod"}));
    EXPECT_EQ(r.nomesUnicos, (Nomes{"COD", "OUTRO"}));
}

TEST(ParametrosSQL, NaoSaoParametros) {
    // A colon starts a parameter only when a letter or underscore follows, which rules out a
    // blank, a digit or the end of the text. In lo:hi a name stands right before the colon, so it
    // is a slice. An unclosed quote protects everything up to the end.
    const std::vector<std::string> casos = {
        "SELECT ':a' FROM t",     "SELECT 'it'':s :a' FROM t",      "SELECT \"x:a\" FROM t",
        "SELECT 1 -- :a\nFROM t", "SELECT 1 /* :a */ FROM t",       "SELECT x::text FROM t",
        "SELECT '10:30'::time",   "SELECT v[lo:hi], w[1:2] FROM t", "SELECT a FROM t WHERE b = : c",
        "SELECT :1 FROM t",       "SELECT a FROM t WHERE b = 'x:",  "SELECT 1:",
    };
    for (const auto& sql : casos) {
        SCOPED_TRACE(sql);
        EXPECT_FALSE(TemParametros(sql));
        const auto r = PrepararParametros(sql, Dialeto::SQLite);
        EXPECT_EQ(r.sql, sql);
        EXPECT_TRUE(r.nomes.empty());
        EXPECT_TRUE(r.nomesUnicos.empty());
    }
}

TEST(ParametrosSQL, ParametrosEntreTrechosProtegidos) {
    const auto r =
        PrepararParametros("SELECT :a::text, ':b', x -- :c\n, /* :d */ (:e), \"f:g\"||:a", Dialeto::SQLite);
    // The line comment ends at its newline, so scanning resumes there and :e becomes ?2; the last
    // :a reuses ?1.
    EXPECT_EQ(r.sql, "SELECT ?1::text, ':b', x -- :c\n, /* :d */ (?2), \"f:g\"||?1");
    EXPECT_EQ(r.nomes, (Nomes{"a", "e", "a"}));
    EXPECT_EQ(r.nomesUnicos, (Nomes{"A", "E"}));
}

TEST(ParametrosSQL, ParametroNoInicioENoFim) {
    EXPECT_EQ(PrepararParametros(":a", Dialeto::SQLite).sql, "?1");
    EXPECT_EQ(PrepararParametros("(:a,:b)", Dialeto::PostgreSQL).sql, "($1,$2)");
    EXPECT_TRUE(TemParametros(":a"));
    EXPECT_TRUE(TemParametros("SELECT x::int FROM t WHERE y = :y"));
}

TEST(ParametrosSQL, MuitosParametrosNumeradosAlemDeNove) {
    std::string sql;
    std::string esperado;
    for (int i = 1; i <= 12; ++i) {
        sql += " :p" + std::to_string(i);
        esperado += " $" + std::to_string(i);
    }
    // Names are compared whole, so :P10 finds p10 and gets $10, not p1 followed by a zero.
    EXPECT_EQ(PrepararParametros(sql + " :P10", Dialeto::PostgreSQL).sql, esperado + " $10");
}

TEST(ParametrosSQL, DialetoSemSuporteRecusaParametros) {
    // Firebird is refused only when there is a parameter to replace; other text passes through
    // unchanged.
    EXPECT_THROW(PrepararParametros("WHERE a = :a", Dialeto::Firebird), fw::ESQLTexto);
    EXPECT_EQ(PrepararParametros("SELECT 1", Dialeto::Firebird).sql, "SELECT 1");
}

// Statements go through the escapes first; the casts they produce are not parameters.
TEST(ParametrosSQL, DepoisDosEscapes) {
    const auto r = PrepararParametros(
        fw::ExpandirEscapes("WHERE {MONTH(:d)} = :m {LIMIT(5)}", Dialeto::PostgreSQL), Dialeto::PostgreSQL);
    // Numbers follow the expanded text from left to right, and the ::integer added by the MONTH
    // escape must not be taken for a parameter.
    EXPECT_EQ(r.sql, "WHERE EXTRACT(MONTH FROM $1)::integer = $2 LIMIT 5");
    EXPECT_EQ(r.nomesUnicos, (Nomes{"D", "M"}));
}
