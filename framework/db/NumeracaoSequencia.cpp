#include "framework/db/NumeracaoSequencia.h"

#include "framework/db/Comando.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/RowSet.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace fw {
namespace {

// A name from code put into SQL text: refused unless letters, digits, '_' (and the separators allowed).
std::string NomeSQLNumeracaoSequencia(std::string_view nome, std::string_view separadores = {}) {
    const bool ok = !nome.empty() && std::all_of(nome.begin(), nome.end(), [&](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               separadores.find(c) != std::string_view::npos;
    });
    if (!ok) throw EBancoDados(TipoErroBanco::Outro, "", "Nome inválido: \"" + std::string(nome) + "\"");
    return std::string(nome);
}

std::int64_t NumerarSQLite(Conexao& con, const std::string& nome, const std::string& tabela,
                           const std::string& coluna, const std::string& ordem) {
    const auto linhas =
        con.ExecuteQuery(fmt::format("SELECT COUNT(*) FROM {} WHERE {} IS NULL", tabela, coluna));
    const std::int64_t quantidade = linhas->IsEmpty() ? 0 : linhas->Valor(0, 0).AsInt64();
    if (quantidade == 0) return 0;
    // The same row PegarProximaSequence draws from, moved past the whole block by one statement.
    auto cmd = con.Preparar("INSERT INTO VORN_SEQUENCIA (NOME, VALOR) VALUES (:pNome, :pQtde) "
                            "ON CONFLICT (NOME) DO UPDATE SET VALOR = VALOR + :pQtde RETURNING VALOR");
    cmd->BindTodos({Variant(nome), Variant(static_cast<long long>(quantidade))});
    cmd->Abrir();
    if (!cmd->Proximo()) throw EBancoDados(TipoErroBanco::Outro, "", "Sequência sem valor: " + nome);
    const std::int64_t base = cmd->GetInt64(0) - quantidade;
    cmd->Fechar();
    con.ExecuteDirect(fmt::format("UPDATE {0} SET {1} = :pBase + N.ORDEM FROM (SELECT rowid AS LINHA, "
                                  "row_number() OVER (ORDER BY {2}) AS ORDEM FROM {0} WHERE {1} IS NULL) N "
                                  "WHERE {0}.rowid = N.LINHA",
                                  tabela, coluna, ordem),
                      {Variant(static_cast<long long>(base))});
    return quantidade;
}

} // namespace

std::int64_t NumerarComSequencia(Conexao& con, std::string_view nome, std::string_view tabela,
                                 std::string_view coluna, std::string_view ordem) {
    const auto sequencia = NomeSequencia(nome);
    const auto t = NomeSQLNumeracaoSequencia(tabela);
    const auto c = NomeSQLNumeracaoSequencia(coluna);
    const auto o = NomeSQLNumeracaoSequencia(ordem, ", ");
    Transacao transacao(con);
    if (con.GetDialeto() == Dialeto::SQLite) return NumerarSQLite(con, sequencia, t, c, o);
    // One draw makes sure the sequence exists (created on first use); its value is left as a gap.
    con.PegarProximaSequence(sequencia);
    // sql-literal-ok: the sequence name passed NomeSequencia (letters, digits and '_' only).
    return con.ExecuteDirect(
        fmt::format("UPDATE {} SET {} = nextval('{}') WHERE {} IS NULL", t, c, sequencia, c));
}

} // namespace fw
