#pragma once
// The everyday SQL routines: run a query into rows, run a command, one-value lookups, next free codes,
// command batches and the merge (upsert).

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// No code left between the bounds asked for.
class EnCodigoEsgotado : public ENError {
public:
    using ENError::ENError;
};

using Valores = std::vector<Variant>;

// Opens a query; ":pNome" parameters take the values in order of first appearance. The caller owns the rows.
std::unique_ptr<RowSet> ExecutarSQL(Conexao& con, std::string_view sql, const Valores& valores = {});
// The same inside a read-only transaction, which joins the caller's open one.
std::unique_ptr<RowSet> ExecutarSQLRO(Conexao& con, std::string_view sql, const Valores& valores = {});
inline std::unique_ptr<RowSet> ExecutarSQLReadOnly(Conexao& con, std::string_view sql,
                                                   const Valores& valores = {}) {
    return ExecutarSQLRO(con, sql, valores);
}
// A forward-only reader for large results: the rows stay in the driver until read.
std::unique_ptr<Comando> ExecutarSQLCursor(Conexao& con, std::string_view sql, const Valores& valores = {});
// A reader for a result the caller keeps whole anyway (a bounded read): read by type like a cursor, but on
// PostgreSQL the rows come in one result, not one result per row.
std::unique_ptr<Comando> ExecutarSQLInteiro(Conexao& con, std::string_view sql, const Valores& valores = {});
void DestruirSQL(std::unique_ptr<RowSet>& rs);
// Runs a command and answers the rows it changed.
std::int64_t ExecutarSQLDireto(Conexao& con, std::string_view sql, const Valores& valores = {});
// The FROM of a one-row select: both dialects select without a table.
inline std::string GetFromTabelaSistema() {
    return {};
}

// One-value lookups over a table (which may be a join text written by code). Conditions are SQL written by
// code; values from outside go in as ":p" parameters with `valores`.
class TnDMSQLDataSet {
public:
    explicit TnDMSQLDataSet(Conexao& con) : con_(con) {}
    Conexao& GetConexao() const { return con_; }

    // The first matching row's value of one field, or Null when no row matches.
    Variant PegarValorCampo(std::string_view tabela, std::string_view campo, std::string_view condicao = {},
                            const Valores& valores = {}) const;
    // The first matching row's values of a comma-separated field list; empty when no row matches.
    VarArray PegarValoresCampo(std::string_view tabela, std::string_view campos,
                               std::string_view condicao = {}, const Valores& valores = {}) const;
    bool PegarTemRegistro(std::string_view tabela, std::string_view campo, std::string_view condicao = {},
                          const Valores& valores = {}) const;
    std::int64_t PegarQtdRegistro(std::string_view tabela, std::string_view condicao = {},
                                  const Valores& valores = {}) const;
    // Sets one field of every matching row; the value is bound, never written into the text.
    std::int64_t UpDateValorCampo(std::string_view tabela, std::string_view campo, const Variant& valor,
                                  std::string_view condicao, const Valores& valores = {}) const;
    // Largest code within [minimo, maximo] among the matching rows plus one, or minimo when there is none;
    // maximo 0 means no ceiling. Nothing is reserved: the key constraint decides a race.
    std::int64_t PegarProximoCodigo(std::string_view tabela, std::string_view coluna,
                                    std::string_view condicao = {}, std::int64_t maximo = 0,
                                    std::int64_t minimo = 1, const Valores& valores = {}) const;
    std::int64_t PegarProximoCodigoSomente(std::string_view tabela, std::string_view coluna,
                                           std::string_view condicao = {}, std::int64_t maximo = 0,
                                           std::int64_t minimo = 1, const Valores& valores = {}) const {
        return PegarProximoCodigo(tabela, coluna, condicao, maximo, minimo, valores);
    }
    // The first code from minimo up that no matching row uses, up to limite (0: no ceiling).
    std::int64_t PegarCodigoVago(std::string_view tabela, std::string_view coluna,
                                 std::string_view condicao = {}, std::int64_t minimo = 1,
                                 std::int64_t limite = 0, const Valores& valores = {}) const;

private:
    Conexao& con_;
};

// Commands run in insertion order. The block size is only a hint for how many statements travel together;
// it never commits part of the batch.
class TBlockCommand {
public:
    explicit TBlockCommand(int tipoCon = 4, std::size_t tamanhoBloco = 100)
        : tipoCon_(tipoCon), tamanho_(tamanhoBloco) {}
    virtual ~TBlockCommand() = default;

    void Add(std::string sql, Valores valores = {});
    std::size_t Count() const { return comandos_.size(); }
    std::size_t TamanhoBloco() const { return tamanho_; }
    int TipoCon() const { return tipoCon_; }
    const std::vector<std::pair<std::string, Valores>>& ToCommandList() const { return comandos_; }
    void Limpar() { comandos_.clear(); }
    // Inside the caller's transaction; the first failure raises naming the statement's position.
    void Executar(Conexao& con);
    // In a nested transaction of its own: all or nothing.
    void ExecutarComTransacao(Conexao& con);
    void ExecutarTodos(Conexao& con) { ExecutarComTransacao(con); }

private:
    int tipoCon_;
    std::size_t tamanho_;
    std::vector<std::pair<std::string, Valores>> comandos_;
};

// Runs its statements every time a block fills, and the rest on Finalizar; inside the caller's transaction.
class TAutoExecBlockCommand {
public:
    TAutoExecBlockCommand(Conexao& con, std::size_t tamanhoBloco = 100);
    void Add(std::string sql, Valores valores = {});
    void Finalizar();

private:
    Conexao& con_;
    TBlockCommand bloco_;
};

// A prepared "UPDATE tabela SET campo = :campo ... WHERE chave = :chave ..." whose parameters are named
// after the fields, for updating many rows with one statement.
std::unique_ptr<Comando> GerarDBModel(Conexao& con, std::string_view tabela,
                                      const std::vector<std::string>& campos,
                                      const std::vector<std::string>& chaves);

// INSERT, or UPDATE of the non-key fields when a row with the same key exists. Names are checked.
using CamposValores = std::vector<std::pair<std::string, Variant>>;
std::int64_t Merge(Conexao& con, std::string_view tabela, const std::vector<std::string>& chaves,
                   const CamposValores& valores);

} // namespace fw
