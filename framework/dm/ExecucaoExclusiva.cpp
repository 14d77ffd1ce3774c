/*
 * Locks a process per company and keeps a table row that tells other runs who is at work. Tomar
 * derives a key from schema, process and company, tries the lock without waiting, notes the
 * company in tomadas_ and then writes the row; Liberar undoes this in the opposite order, row
 * before lock. The lock alone decides who runs: a missing table or a failed write of the row does
 * not refuse a run. The destructor releases whatever tomadas_ still lists.
 */
#include "framework/dm/ExecucaoExclusiva.h"

#include "framework/base/Data.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/db/TravasArquivo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <utility>

namespace fw {
namespace {

constexpr const char* kTabelaExecucaoExclusiva = "EXECUCAOPROCESSO";

// The primary key allows one row per process and company, which is why Descrever deletes before it
// inserts. The user and start columns may be Null, and QuemExecuta copes with that.
TabelaDef TabelaExecucaoExclusiva() {
    return {.nome = kTabelaExecucaoExclusiva,
            .colunas = {{.nome = "PROCESSO", .tipo = TipoColuna::Texto, .tamanho = 60, .notNull = true},
                        {.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Integer, .notNull = true},
                        {.nome = "CODIGOUSUARIO", .tipo = TipoColuna::Integer},
                        {.nome = "NOMEUSUARIO", .tipo = TipoColuna::Texto, .tamanho = 60},
                        {.nome = "INICIO", .tipo = TipoColuna::DateTime}},
            .chavePrimaria = {"PROCESSO", "CODIGOEMPRESA"}};
}

// FNV-1a: the same key for the same process and company in every program that runs it.
std::int64_t ChaveExecucaoExclusiva(std::string_view texto) {
    std::uint64_t h = 14695981039346656037ULL;
    // Read as unsigned char so that an accented byte is not sign-extended, which would give
    // another key on platforms where char is signed.
    for (const unsigned char c : texto) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // PostgreSQL's BIGINT is signed, so the same 64 bits are reread as signed and half of the keys
    // are negative: 14695981039346656037, the hash of an empty text, becomes -3750763034362895579.
    return static_cast<std::int64_t>(h);
}

bool TemTabelaExecucaoExclusiva(Conexao& con) {
    // A cached column list settles the question even when it is empty, which means no table; the
    // database is asked only when nothing is cached.
    if (const auto* colunas = con.ColunasGuardadas(kTabelaExecucaoExclusiva)) return !colunas->empty();
    return !ColunasNoBanco(con, kTabelaExecucaoExclusiva).empty();
}

} // namespace

// The process name is upper-cased because it goes into both the lock key and the row's PROCESSO:
// two spellings of one class must meet on the same lock.
ExecucaoExclusiva::ExecucaoExclusiva(Sessao& sessao, std::string processo, std::string caption)
    : sessao_(sessao), processo_(MaiusculaASCII(processo)), caption_(std::move(caption)) {}

ExecucaoExclusiva::~ExecucaoExclusiva() {
    while (!tomadas_.empty()) {
        // A copy, not a reference: Liberar erases this element from the set and the value is still
        // needed in the catch.
        const auto empresa = *tomadas_.begin();
        try {
            Liberar(empresa);
        } catch (const std::exception& e) {
            // The connection's end frees the lock anyway.
            tomadas_.erase(empresa);
            Log::Erro("Liberação da execução de {} na empresa {}: {}", processo_, empresa, e.what());
        }
    }
}

// Builds the text to hash, such as "public|TDMX|3" for schema public, process TDMX and company 3;
// on SQLite the first part is empty, "|TDMX|3", as the lock file already belongs to one database.
// escopo_ is kept after the first read so that Destravar gets the very key that Travar got, even
// if the connection's current schema changes in between.
std::int64_t ExecucaoExclusiva::Chave(std::int64_t empresa) {
    // PostgreSQL's advisory locks span the database: the key names the schema, an installation of its own.
    if (!escopo_) {
        auto& con = sessao_.GetConexao();
        escopo_ = con.GetDialeto() == Dialeto::PostgreSQL
                      ? ExecutarSQL(con, "SELECT current_schema()")->Valor(0, 0).AsString()
                      : std::string();
    }
    return ChaveExecucaoExclusiva(fmt::format("{}|{}|{}", *escopo_, processo_, empresa));
}

// Answers at once, false when another holder has the key. PostgreSQL's boolean is turned into 1 or
// 0 so that it reads as an integer.
bool ExecucaoExclusiva::Travar(std::int64_t chave) {
    auto& con = sessao_.GetConexao();
    if (con.GetDialeto() == Dialeto::PostgreSQL)
        return ExecutarSQL(con,
                           "SELECT CASE WHEN pg_try_advisory_lock(CAST(:pChave AS BIGINT)) THEN 1 ELSE 0 END",
                           {Variant(chave)})
                   ->Valor(0, 0)
                   .AsInt64() == 1;
    if (!arquivo_) {
        const auto rs = ExecutarSQL(con, "SELECT file FROM pragma_database_list WHERE name = 'main'");
        const auto arquivo =
            rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() ? std::string() : rs->Valor(0, 0).AsString();
        // An in-memory database is seen by this connection alone.
        if (arquivo.empty()) return true;
        // Created at the first lock and kept in the member, since later calls and Destravar must
        // work on the same lock object. For a database at "x.db" the file is "x.db-travas".
        arquivo_ = std::make_unique<TravasArquivo>(arquivo + "-travas");
    }
    return arquivo_->TentarTravar(chave);
}

// With no arquivo_ outside PostgreSQL nothing was locked, the in-memory case of Travar, so there
// is nothing to undo.
void ExecucaoExclusiva::Destravar(std::int64_t chave) {
    auto& con = sessao_.GetConexao();
    if (con.GetDialeto() == Dialeto::PostgreSQL)
        ExecutarSQL(con, "SELECT pg_advisory_unlock(CAST(:pChave AS BIGINT))", {Variant(chave)});
    else if (arquivo_)
        arquivo_->Destravar(chave);
}

void ExecucaoExclusiva::Tomar(std::int64_t empresa) {
    // Taking a held company again does nothing. PostgreSQL counts repeated advisory locks of one
    // session, so a second lock here would outlive the single unlock of Liberar.
    if (tomadas_.contains(empresa)) return;
    if (!Travar(Chave(empresa)))
        throw EExecucaoEmAndamento(fmt::format("O processo \"{}\" já está em execução para a empresa {}{}.",
                                               caption_, empresa, QuemExecuta(empresa)));
    // Noted before the row is written, so that an error in Descrever still leaves the company for
    // the destructor to release.
    tomadas_.insert(empresa);
    Descrever(empresa);
}

void ExecucaoExclusiva::Liberar(std::int64_t empresa) {
    // A company this object does not hold is left alone, along with its row and lock, which may be
    // another run's. It is erased up front, so a failing release is not tried again by the
    // destructor.
    if (!tomadas_.erase(empresa)) return;
    auto& con = sessao_.GetConexao();
    // The row goes first, as once the lock is free another run may write its own; the lock goes in any case.
    try {
        if (TemTabelaExecucaoExclusiva(con))
            ExecutarSQLDireto(
                con, "DELETE FROM EXECUCAOPROCESSO WHERE PROCESSO = :pProcesso AND CODIGOEMPRESA = :pEmpresa",
                {Variant(processo_), Variant(empresa)});
    } catch (const std::exception& e) {
        Log::Erro("Descrição da execução de {} na empresa {}: {}", processo_, empresa, e.what());
    }
    Destravar(Chave(empresa));
}

// Who holds the company, for the refusal; a row left by a run that died is replaced by the next one.
void ExecucaoExclusiva::Descrever(std::int64_t empresa) {
    auto& con = sessao_.GetConexao();
    if (!TemTabelaExecucaoExclusiva(con)) return;
    const auto& usuario = sessao_.GetUsuario();
    // Only a description: a run goes on without it.
    try {
        // Delete and insert go in one transaction: a row left behind would break the primary key,
        // and a failure between the two must not be confirmed by half.
        Transacao transacao(con);
        ExecutarSQLDireto(
            con, "DELETE FROM EXECUCAOPROCESSO WHERE PROCESSO = :pProcesso AND CODIGOEMPRESA = :pEmpresa",
            {Variant(processo_), Variant(empresa)});
        ExecutarSQLDireto(
            con,
            "INSERT INTO EXECUCAOPROCESSO (PROCESSO, CODIGOEMPRESA, CODIGOUSUARIO, NOMEUSUARIO, INICIO) "
            "VALUES (:pProcesso, :pEmpresa, :pUsuario, :pNome, :pInicio)",
            {Variant(processo_), Variant(empresa), Variant(usuario.codigo), Variant(usuario.nome),
             Variant(DataHora::Agora())});
        transacao.Confirmar();
    } catch (const std::exception& e) {
        Log::Erro("Descrição da execução de {} na empresa {}: {}", processo_, empresa, e.what());
    }
}

// Gives the tail of the refusal, starting with its own comma: ", iniciada por NOME em INICIO",
// each part dropped when its column is Null or empty. The text is empty when there is no table or
// no row, which can happen while the holder has locked but not yet described itself.
std::string ExecucaoExclusiva::QuemExecuta(std::int64_t empresa) {
    auto& con = sessao_.GetConexao();
    if (!TemTabelaExecucaoExclusiva(con)) return {};
    const auto rs =
        ExecutarSQL(con,
                    "SELECT NOMEUSUARIO, INICIO FROM EXECUCAOPROCESSO WHERE PROCESSO = :pProcesso "
                    "AND CODIGOEMPRESA = :pEmpresa",
                    {Variant(processo_), Variant(empresa)});
    if (rs->RecordCount() == 0) return {};
    const auto nome = rs->Valor(0, 0).IsNull() ? std::string() : rs->Valor(0, 0).AsString();
    const auto inicio = rs->Valor(0, 1).IsNull() ? std::string() : rs->Valor(0, 1).AsDataHora().ToString();
    return fmt::format(", iniciada{}{}", nome.empty() ? "" : " por " + nome,
                       inicio.empty() ? "" : " em " + inicio);
}

// Constructed during static initialization, so the table's definition is registered without a call
// from elsewhere.
static const RegistrarTabela registroExecucaoExclusiva{TabelaExecucaoExclusiva()};

} // namespace fw
