/*
 * Builds short SQL texts and runs them with bound values through the caller's connection. The
 * lookups all end in PegarValoresCampo, except the search for a vacant code, which walks an
 * ordered query. Batches queue text and values and run them in order, preparing again only when
 * the text changes. The three merges share one conflict clause, which also checks the names, and
 * differ in how they send rows: one at a time, in blocks, or through a command kept prepared.
 * Because values bind by order of first appearance, each routine lines up its value list with the
 * text it builds.
 */
#include "framework/db/RotinasSQL.h"

#include "framework/db/AberturaLeitura.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/MergePreparado.h"

#include <algorithm>
#include <fmt/format.h>
#include <strings.h>

namespace fw {

namespace {

std::string Selecao(std::string_view campos, std::string_view tabela, std::string_view condicao) {
    std::string sql = fmt::format("SELECT {} FROM {}", campos, tabela);
    if (!condicao.empty()) sql += fmt::format(" WHERE {}", condicao);
    return sql;
}

// The parentheses keep an OR in the caller's condition from escaping the added one: "A = 1 OR B =
// 2" becomes "(A = 1 OR B = 2) AND ...".
std::string E(std::string_view condicao, std::string_view mais) {
    return condicao.empty() ? std::string(mais) : fmt::format("({}) AND {}", condicao, mais);
}

// Names cannot be bound as parameters and go into the text itself, so they must pass here before
// any statement is built from them.
void ExigirIdentificador(std::string_view nome) {
    if (!EhIdentificadorSQL(nome))
        throw EValorSQLInvalido("Nome de tabela ou campo inválido: \"" + TrechoParaMensagem(nome) + "\"");
}

// Takes the list by value, so the caller's own stays unchanged. The extra goes last because its
// parameter stands after the condition's in the text.
Valores Mais(Valores v, Variant extra) {
    v.push_back(std::move(extra));
    return v;
}

} // namespace

std::unique_ptr<RowSet> ExecutarSQL(Conexao& con, std::string_view sql, const Valores& valores) {
    return con.ExecuteQuery(sql, valores);
}

// A failing query or a failing commit both end in the rollback, and the original exception goes on
// to the caller.
std::unique_ptr<RowSet> ExecutarSQLRO(Conexao& con, std::string_view sql, const Valores& valores) {
    con.StartTransactionRO(1);
    try {
        auto rs = con.ExecuteQuery(sql, valores);
        con.CommitRO(1);
        return rs;
    } catch (...) {
        con.RollBack(1);
        throw;
    }
}

// The command comes back already open and bound; the caller starts reading with Proximo.
std::unique_ptr<Comando> ExecutarSQLCursor(Conexao& con, std::string_view sql, const Valores& valores) {
    auto cmd = con.Preparar(sql);
    cmd->BindTodos(valores);
    AbrirLeituraLonga(*cmd);
    return cmd;
}

std::unique_ptr<Comando> ExecutarSQLInteiro(Conexao& con, std::string_view sql, const Valores& valores) {
    auto cmd = con.Preparar(sql);
    cmd->BindTodos(valores);
    AbrirLeituraInteira(*cmd);
    return cmd;
}

void DestruirSQL(std::unique_ptr<RowSet>& rs) {
    rs.reset();
}

std::int64_t ExecutarSQLDireto(Conexao& con, std::string_view sql, const Valores& valores) {
    return con.ExecuteDirect(sql, valores);
}

// Without an ORDER BY in `condicao`, which of several matching rows comes back is up to the
// database.
VarArray TnDMSQLDataSet::PegarValoresCampo(std::string_view tabela, std::string_view campos,
                                           std::string_view condicao, const Valores& valores) const {
    auto cmd = con_.Preparar(Selecao(campos, tabela, condicao) + " {LIMIT(1)}");
    cmd->BindTodos(valores);
    cmd->Abrir();
    VarArray linha;
    if (cmd->Proximo()) {
        for (std::size_t i = 0; i < cmd->QtdColunas(); ++i)
            linha.push_back(cmd->Valor(i));
        cmd->Fechar();
    }
    return linha;
}

// Null can mean that no row matched or that the field itself is null; PegarTemRegistro tells the
// two apart.
Variant TnDMSQLDataSet::PegarValorCampo(std::string_view tabela, std::string_view campo,
                                        std::string_view condicao, const Valores& valores) const {
    VarArray linha = PegarValoresCampo(tabela, campo, condicao, valores);
    return linha.empty() ? Variant() : linha.front();
}

// Counts the row, not its value, so a null field still answers true. An aggregate as `campo` would
// answer true even over no rows, since it yields a row anyway.
bool TnDMSQLDataSet::PegarTemRegistro(std::string_view tabela, std::string_view campo,
                                      std::string_view condicao, const Valores& valores) const {
    return !PegarValoresCampo(tabela, campo.empty() ? "1" : campo, condicao, valores).empty();
}

std::int64_t TnDMSQLDataSet::PegarQtdRegistro(std::string_view tabela, std::string_view condicao,
                                              const Valores& valores) const {
    return PegarValorCampo(tabela, "COUNT(*)", condicao, valores).AsInt64();
}

std::int64_t TnDMSQLDataSet::UpDateValorCampo(std::string_view tabela, std::string_view campo,
                                              const Variant& valor, std::string_view condicao,
                                              const Valores& valores) const {
    ExigirIdentificador(tabela);
    ExigirIdentificador(campo);
    // The new value comes first in the text, so it binds first.
    std::string sql = fmt::format("UPDATE {} SET {} = :pVornValorNovo", tabela, campo);
    // An empty condition leaves the WHERE out, and the statement then changes every row. A
    // condition must not use :pVornValorNovo itself: a repeated name binds once and would share
    // the new value.
    if (!condicao.empty()) sql += fmt::format(" WHERE {}", condicao);
    Valores todos;
    todos.reserve(valores.size() + 1);
    todos.push_back(valor);
    todos.insert(todos.end(), valores.begin(), valores.end());
    return con_.ExecuteDirect(sql, todos);
}

// With codes 1, 2 and 7 and no ceiling the answer is 8: gaps are not filled. With codes 5 and 900
// and maximo 100, the 900 is outside the range and the answer is 6. If 100 itself is taken, 101
// passes the ceiling and EnCodigoEsgotado is raised.
std::int64_t TnDMSQLDataSet::PegarProximoCodigo(std::string_view tabela, std::string_view coluna,
                                                std::string_view condicao, std::int64_t maximo,
                                                std::int64_t minimo, const Valores& valores) const {
    // Only the column is checked here, as `tabela` may be a join text.
    ExigirIdentificador(coluna);
    std::string faixa = fmt::format("{} >= :pVornMinimo", coluna);
    Valores todos = Mais(valores, static_cast<long long>(minimo));
    if (maximo > 0) {
        faixa += fmt::format(" AND {} <= :pVornMaximo", coluna);
        todos.push_back(static_cast<long long>(maximo));
    }
    Variant maior = PegarValorCampo(tabela, fmt::format("MAX({})", coluna), E(condicao, faixa), todos);
    // MAX over no rows is null, which makes minimo the first code.
    std::int64_t proximo = maior.IsNull() ? minimo : maior.AsInt64() + 1;
    if (maximo > 0 && proximo > maximo)
        throw EnCodigoEsgotado(
            fmt::format("Não há código livre em {} entre {} e {}", tabela, minimo, maximo));
    return proximo;
}

// Walks the used codes in rising order beside a counter and stops at the first that differs. With
// codes 1, 2 and 4 from minimo 1, the counter reaches 3, meets 4 and answers 3. DISTINCT matters:
// with 1, 1, 2 the second 1 would stop the walk at 2, a code in use. Codes below minimo are left
// out for the same reason, as they would end it at once.
std::int64_t TnDMSQLDataSet::PegarCodigoVago(std::string_view tabela, std::string_view coluna,
                                             std::string_view condicao, std::int64_t minimo,
                                             std::int64_t limite, const Valores& valores) const {
    ExigirIdentificador(coluna);
    auto cmd = con_.Preparar(Selecao(fmt::format("DISTINCT {}", coluna), tabela,
                                     E(condicao, fmt::format("{} >= :pVornMinimo", coluna))) +
                             fmt::format(" ORDER BY {}", coluna));
    cmd->BindTodos(Mais(valores, static_cast<long long>(minimo)));
    cmd->Abrir();
    std::int64_t candidato = minimo;
    while (cmd->Proximo() && cmd->GetInt64(0) == candidato)
        ++candidato;
    cmd->Fechar();
    if (limite > 0 && candidato > limite)
        throw EnCodigoEsgotado(fmt::format("Não há código vago em {} entre {} e {}", tabela, minimo, limite));
    return candidato;
}

void TBlockCommand::Add(std::string sql, Valores valores) {
    comandos_.emplace_back(std::move(sql), std::move(valores));
}

// Texts A, A, B, A are prepared three times, so adding equal texts together saves work. Commands
// before a failing one have already run; undoing them is up to the transaction around the call.
void TBlockCommand::Executar(Conexao& con) {
    // A run of commands of one text is prepared once.
    std::unique_ptr<Comando> preparado;
    // Points into comandos_, which must not change while the loop runs.
    const std::string* textoPreparado = nullptr;
    for (std::size_t i = 0; i < comandos_.size(); ++i) {
        try {
            const auto& [sql, valores] = comandos_[i];
            if (!textoPreparado || *textoPreparado != sql) {
                textoPreparado = nullptr;
                preparado = con.Preparar(sql);
                textoPreparado = &sql;
            }
            preparado->BindTodos(valores);
            preparado->Executar();
        } catch (const EBancoDados& e) {
            // Raised again with the same kind, native code and constraint, so callers can still
            // tell errors apart; only the message gains the position, counted from 1.
            throw EBancoDados(e.Tipo(), e.CodigoNativo(),
                              fmt::format("Comando {} de {} do bloco: {}", i + 1, comandos_.size(), e.what()),
                              e.Restricao());
        }
    }
}

// If a command throws, Confirmar is not reached and the transaction ends unconfirmed.
void TBlockCommand::ExecutarComTransacao(Conexao& con) {
    Transacao t(con);
    Executar(con);
    t.Confirmar();
}

TAutoExecBlockCommand::TAutoExecBlockCommand(Conexao& con, std::size_t tamanhoBloco)
    : con_(con), bloco_(con.PegarTipoCon(), tamanhoBloco) {}

// With a block of 100, 250 calls run two blocks and leave 50 queued. The caller must end with
// Finalizar, since nothing else runs a partly filled block.
void TAutoExecBlockCommand::Add(std::string sql, Valores valores) {
    bloco_.Add(std::move(sql), std::move(valores));
    if (bloco_.Count() >= bloco_.TamanhoBloco()) Finalizar();
}

// Clears only after success: a failed run leaves the whole block queued, and another call would
// start again at its first command. An empty block runs nothing.
void TAutoExecBlockCommand::Finalizar() {
    bloco_.Executar(con_);
    bloco_.Limpar();
}

// Fields PRECO and NOME with key ID give "UPDATE tabela SET PRECO = :PRECO, NOME = :NOME WHERE ID
// = :ID". Values bind fields first, then keys; a name in both lists is one parameter, so this
// cannot change a key's value.
std::unique_ptr<Comando> GerarDBModel(Conexao& con, std::string_view tabela,
                                      const std::vector<std::string>& campos,
                                      const std::vector<std::string>& chaves) {
    ExigirIdentificador(tabela);
    if (campos.empty() || chaves.empty()) throw EValorSQLInvalido("Atualização sem campos ou sem chave");
    std::string sets, onde;
    for (const auto& c : campos) {
        ExigirIdentificador(c);
        sets += fmt::format("{}{} = :{}", sets.empty() ? "" : ", ", c, c);
    }
    for (const auto& k : chaves) {
        ExigirIdentificador(k);
        onde += fmt::format("{}{} = :{}", onde.empty() ? "" : " AND ", k, k);
    }
    return con.Preparar(fmt::format("UPDATE {} SET {} WHERE {}", tabela, sets, onde));
}

namespace {

// "ON CONFLICT (chaves) DO UPDATE SET" the other fields; without `regravarIguais`, only where a field
// differs. Checks every name, and that each key field is among `campos`.
std::string ConflitoMerge(std::string_view tabela, const std::vector<std::string>& chaves,
                          const std::vector<std::string>& campos, bool regravarIguais) {
    // The database must have a unique constraint or index over exactly these key columns, or it
    // refuses the ON CONFLICT.
    ExigirIdentificador(tabela);
    if (chaves.empty() || campos.empty()) throw EValorSQLInvalido("Merge sem chave ou sem campos");
    // Compared without case, so a key given as "id" still matches the field "ID" and stays out of
    // the SET.
    auto ehChave = [&](const std::string& campo) {
        for (const auto& k : chaves)
            if (strcasecmp(k.c_str(), campo.c_str()) == 0) return true;
        return false;
    };
    std::string atualizacao, diferenca;
    for (const auto& campo : campos) {
        ExigirIdentificador(campo);
        if (!ehChave(campo)) {
            if (!atualizacao.empty()) atualizacao += ", ";
            atualizacao += campo;
            atualizacao += " = excluded.";
            atualizacao += campo;
            if (!diferenca.empty()) diferenca += " OR ";
            // IS DISTINCT FROM treats two nulls as equal and a null as different from a value,
            // where <> would give null and miss the change. The table's name tells the stored
            // column from the one in excluded, the row that was to be inserted.
            diferenca += fmt::format("{0}.{1} IS DISTINCT FROM excluded.{1}", tabela, campo);
        }
    }
    std::string chave;
    for (const auto& k : chaves) {
        ExigirIdentificador(k);
        bool informada = false;
        for (const auto& campo : campos)
            informada = informada || strcasecmp(campo.c_str(), k.c_str()) == 0;
        if (!informada) throw EValorSQLInvalido("Campo da chave sem valor no merge: " + k);
        if (!chave.empty()) chave += ", ";
        chave += k;
    }
    std::string sql = "ON CONFLICT (" + chave + ") DO ";
    // With key fields only there is nothing to update, so an existing row stays as it is and does
    // not count as written.
    if (atualizacao.empty()) return sql + "NOTHING";
    sql += "UPDATE SET ";
    sql += atualizacao;
    if (!regravarIguais) {
        sql += " WHERE ";
        sql += diferenca;
    }
    return sql;
}

// "INSERT ... ON CONFLICT (chaves) DO UPDATE SET" the other fields, parameters in the order of `campos`.
std::string TextoMerge(std::string_view tabela, const std::vector<std::string>& chaves,
                       const std::vector<std::string>& campos, bool regravarIguais = true) {
    // Built first because it checks the names that the rest of the text uses.
    const std::string conflito = ConflitoMerge(tabela, chaves, campos, regravarIguais);
    std::string colunas, parametros;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        if (i) {
            colunas += ", ";
            parametros += ", ";
        }
        colunas += campos[i];
        // Parameters are numbered by position, :pVornM0, :pVornM1 and so on, so each value binds
        // to the field at its own index.
        parametros += ":pVornM";
        parametros += std::to_string(i);
    }
    return fmt::format("INSERT INTO {} ({}) VALUES ({}) {}", tabela, colunas, parametros, conflito);
}

} // namespace

std::int64_t Merge(Conexao& con, std::string_view tabela, const std::vector<std::string>& chaves,
                   const CamposValores& valores) {
    std::vector<std::string> campos;
    Valores vals;
    campos.reserve(valores.size());
    vals.reserve(valores.size());
    for (const auto& [campo, valor] : valores) {
        campos.push_back(campo);
        vals.push_back(valor);
    }
    return con.ExecuteDirect(TextoMerge(tabela, chaves, campos), vals);
}

// Eight fields give 200 / 8 = 25 rows a statement; above 200 fields the division gives 0 and the
// minimum of one row holds. The conflict clause must come before that division, as it refuses an
// empty field list.
std::int64_t MergeEmBlocos(Conexao& con, std::string_view tabela, const std::vector<std::string>& chaves,
                           const std::vector<CamposValores>& linhas) {
    if (linhas.empty()) return 0;
    std::vector<std::string> campos;
    for (const auto& [campo, valor] : linhas.front())
        campos.push_back(campo);
    // The columns are named once for all rows, so each must match the first in count, order and
    // spelling, case included.
    for (const auto& linha : linhas)
        if (!std::equal(linha.begin(), linha.end(), campos.begin(), campos.end(),
                        [](const auto& par, const std::string& campo) { return par.first == campo; }))
            throw EValorSQLInvalido("Linhas do merge com campos diferentes");
    // Checks the names (and that there are fields) before any text is built from them.
    const std::string conflito = ConflitoMerge(tabela, chaves, campos, true);
    // About two hundred values a statement: preparing the parameters grows with their square, and past that
    // an embedded database spends more on the text than the fewer statements save.
    const std::size_t porBloco = std::max<std::size_t>(1, 200 / campos.size());
    // Views into campos, which must stay unchanged until the insert ends.
    const std::vector<std::string_view> colunas(campos.begin(), campos.end());
    return InserirEmBlocos(
        con, tabela, colunas, linhas.size(),
        [&](std::size_t i, std::vector<Variant>& destino) {
            for (const auto& [campo, valor] : linhas[i])
                destino.push_back(valor);
        },
        conflito, porBloco);
}

MergePreparado::MergePreparado(Conexao& con, std::string_view tabela, const std::vector<std::string>& chaves,
                               const std::vector<std::string>& campos, RegravarIguais iguais)
    : cmd_(con.Preparar(TextoMerge(tabela, chaves, campos, iguais == RegravarIguais::Sim))) {}

// Each call binds a full row again; the text and its name checks date from the constructor.
std::int64_t MergePreparado::Executar(const std::vector<Variant>& valores) {
    cmd_->BindTodos(valores);
    return cmd_->Executar();
}

} // namespace fw
