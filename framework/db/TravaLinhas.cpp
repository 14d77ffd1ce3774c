/*
 * Locks rows by running a SELECT with a locking clause, the one thing in which the two public
 * functions differ.
 */
#include "framework/db/TravaLinhas.h"

#include "framework/base/Erros.h"
#include "framework/db/LiteraisSQL.h"

#include <fmt/format.h>

namespace fw {

namespace {

void TravarLinhasModo(Conexao& con, std::string_view tabela, std::string_view condicao,
                      const Valores& valores, std::string_view modo) {
    // The name becomes part of the SQL text, where it cannot be bound as a value. A dot is refused
    // as well, so "a.b" raises.
    if (!EhIdentificadorSQL(tabela) || tabela.find('.') != std::string_view::npos)
        throw ENError("Nome de tabela inválido: " + TrechoParaMensagem(tabela));
    if (!con.InTransaction()) throw ENError(fmt::format("Trava de {} fora de uma transação", tabela));
    // Returning only after both checks makes a wrong call raise on SQLite too.
    if (con.GetDialeto() != Dialeto::PostgreSQL) return;
    ExecutarSQL(con, fmt::format("SELECT 1 FROM {} WHERE {} {}", tabela, condicao, modo), valores);
}

} // namespace

void TravarLinhas(Conexao& con, std::string_view tabela, std::string_view condicao, const Valores& valores) {
    TravarLinhasModo(con, tabela, condicao, valores, "FOR UPDATE");
}

void TravarLinhasNomeadas(Conexao& con, std::string_view tabela, std::string_view condicao,
                          const Valores& valores) {
    TravarLinhasModo(con, tabela, condicao, valores, "FOR KEY SHARE");
}

} // namespace fw
