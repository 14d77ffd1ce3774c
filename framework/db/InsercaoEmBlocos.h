#pragma once
// Many rows into a (temporary) table: a block of rows per prepared insert, far fewer statements (and round
// trips to a server) than one per row, well under either database's limit of bound values.

#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

inline constexpr std::size_t kLinhasPorInsertEmBlocos = 200;

// Empties a temporary table before it is filled again. PostgreSQL never vacuums temporary tables, so a DELETE
// would leave every earlier fill's rows dead in it for the session's later scans to read; TRUNCATE does not.
inline void EsvaziarTemporaria(Conexao& con, std::string_view tabela) {
    con.ExecuteDirect(fmt::format(
        "{} {}", con.GetDialeto() == Dialeto::PostgreSQL ? "TRUNCATE TABLE" : "DELETE FROM", tabela));
}

// "insert into T (A, B) values (:p0_0, :p0_1), (:p1_0, :p1_1)" for `linhas` rows, then `sufixo` (a conflict
// clause, say).
inline std::string SqlInsertEmBlocos(std::string_view tabela, const std::vector<std::string_view>& colunas,
                                     std::size_t linhas, std::string_view sufixo = {}) {
    std::string sql = fmt::format("insert into {} (", tabela);
    for (std::size_t c = 0; c < colunas.size(); ++c)
        sql += (c ? ", " : "") + std::string(colunas[c]);
    sql += ") values ";
    for (std::size_t l = 0; l < linhas; ++l) {
        sql += l ? ", (" : "(";
        for (std::size_t c = 0; c < colunas.size(); ++c)
            sql += fmt::format("{}:p{}_{}", c ? ", " : "", l, c);
        sql += ")";
    }
    if (!sufixo.empty()) sql += fmt::format(" {}", sufixo);
    return sql;
}

// Inserts `quantas` rows, row i's values appended by `valores(i, destino)` in the order of `colunas`, a block
// of rows per statement; the statements are prepared once. Table and column names, and `sufixo` after each
// statement's rows, are the caller's constants. Answers the rows the statements wrote. Preparing a statement
// costs about the square of its parameters: a caller saving a few hundred rows of many columns asks for
// smaller blocks (`linhasPorBloco`).
template <class Valores>
std::int64_t InserirEmBlocos(Conexao& con, std::string_view tabela,
                             const std::vector<std::string_view>& colunas, std::size_t quantas,
                             Valores valores, std::string_view sufixo = {},
                             std::size_t linhasPorBloco = kLinhasPorInsertEmBlocos) {
    std::int64_t escritas = 0;
    std::unique_ptr<Comando> cheio;
    std::vector<Variant> bloco;
    bloco.reserve(linhasPorBloco * colunas.size());
    for (std::size_t inicio = 0; inicio < quantas; inicio += linhasPorBloco) {
        const auto n = std::min(linhasPorBloco, quantas - inicio);
        bloco.clear();
        for (std::size_t i = inicio; i < inicio + n; ++i)
            valores(i, bloco);
        if (n == linhasPorBloco) {
            if (!cheio) cheio = con.Preparar(SqlInsertEmBlocos(tabela, colunas, n, sufixo));
            cheio->BindTodos(bloco);
            escritas += cheio->Executar();
        } else {
            auto resto = con.Preparar(SqlInsertEmBlocos(tabela, colunas, n, sufixo));
            resto->BindTodos(bloco);
            escritas += resto->Executar();
        }
    }
    return escritas;
}

} // namespace fw
