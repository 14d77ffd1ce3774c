#pragma once
// The declarative schema. Modules declare their tables as data and register them at the end of their unit;
// GarantirEsquema creates what is missing in the database and adds missing columns. It never drops nor
// alters what exists, so an upgrade keeps every row.
//
// A module that reads a table it does not own declares its least definition (dono = false); the owner
// declares the full one. The registry merges both.

#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

enum class TipoColuna {
    Integer,
    Bigint,
    Smallint,
    Decimal,
    Texto /*varchar(n)*/,
    Memo,
    Date,
    DateTime,
    Blob,
    Boolean
};

struct ColunaDef {
    std::string nome;
    TipoColuna tipo = TipoColuna::Integer;
    int tamanho = 0; // varchar length or decimal precision
    int escala = 0;
    bool notNull = false;
    // A SQL literal written by code: a number, a quoted string, NULL, CURRENT_DATE or CURRENT_TIMESTAMP.
    std::optional<std::string> padrao;
};

struct IndiceDef {
    std::string nome;
    std::vector<std::string> colunas;
    bool unico = false;
    // A partial index: only the rows where this condition holds (one text for both dialects).
    std::string onde;
};

// Empty colunasRef references the key of tabelaRef. cascata deletes the referencing rows with the
// referenced one.
struct ChaveEstrangeiraDef {
    std::string nome;
    std::vector<std::string> colunas;
    std::string tabelaRef;
    std::vector<std::string> colunasRef;
    bool cascata = false;
};

// Trigger DDL per dialect, recreated at every upgrade. A text may hold several statements (on PostgreSQL
// typically CREATE OR REPLACE FUNCTION and CREATE TRIGGER) separated by a line holding only "-- ;;".
// Each statement runs through the connection's escapes, so ":name" must not appear in it. An empty text
// means no trigger on that dialect.
struct GatilhoDef {
    std::string nome;
    std::string sqlite;
    std::string postgres;
};

struct TabelaDef {
    std::string nome;
    std::vector<ColunaDef> colunas;
    std::vector<std::string> chavePrimaria;
    std::vector<IndiceDef> indices;
    std::vector<ChaveEstrangeiraDef> chavesEstrangeiras;
    std::vector<GatilhoDef> gatilhos;
    bool dono = true; // false for the least definition of a table a module reads but does not own
};

// A declaration that cannot become DDL: a name that is not a plain identifier, a bad default literal, a
// length or precision out of range.
class EEsquemaInvalido : public ENError {
public:
    using ENError::ENError;
};

// Every table the loaded units declared. Names are kept upper-case and looked up without regard to case.
class RegistroEsquema {
public:
    static RegistroEsquema& Instancia();

    using Marca = std::uint64_t;

    // Registering a table again merges: columns, indexes, foreign keys and triggers are united by name;
    // on a conflict the owner's definition wins, else the first one; the key comes from the owner.
    Marca Registrar(TabelaDef tabela);
    // Withdraws one registration (its library unloads): the table becomes what the remaining registrations
    // make of it, in their order, and leaves the registry with the last one. So a module library opened and
    // closed again leaves no table, column, foreign key or trigger of its own behind.
    void Retirar(Marca marca);
    // The pointer stays valid and unchanged for the life of the process, even if the table is merged again
    // later (the merge makes a new version).
    const TabelaDef* Achar(std::string_view nome) const;
    // Sorted by name.
    std::vector<TabelaDef> Tabelas() const;
    bool ExisteColuna(std::string_view tabela, std::string_view coluna) const;

private:
    mutable std::mutex mutex_;
    std::deque<TabelaDef> versoes_;
    std::map<std::string, const TabelaDef*> atuais_;
    // Each registration as given (normalised), in registration order: a withdrawal merges the rest again.
    std::map<Marca, TabelaDef> registros_;
    Marca proxima_ = 0;
};

// Registers a table while the unit's statics are built: `static const fw::RegistrarTabela reg{{...}};`;
// withdrawn when the unit's library unloads.
class RegistrarTabela {
public:
    explicit RegistrarTabela(TabelaDef tabela);
    ~RegistrarTabela();
    RegistrarTabela(const RegistrarTabela&) = delete;
    RegistrarTabela& operator=(const RegistrarTabela&) = delete;

private:
    RegistroEsquema::Marca marca_;
};

using LogEsquema = std::function<void(const std::string&)>;

// In one transaction (nothing is left half done on an error): creates the missing tables with their key
// ("PK" + table name) and foreign keys, adds missing columns, creates missing indexes, adds missing foreign
// keys of existing tables on PostgreSQL (SQLite cannot add them later), then recreates the triggers.
// Differences of type are only logged. Each change is logged in Portuguese. Raises EEsquemaInvalido before
// touching the database when a declaration is invalid.
void GarantirEsquema(Conexao& con, const std::vector<TabelaDef>& tabelas, LogEsquema log = {});
// Every registered table.
void GarantirEsquema(Conexao& con, LogEsquema log = {});

// Columns of a table in the database, upper-case, in their order; empty when the table does not exist or
// the name is not a plain identifier.
std::vector<std::string> ColunasNoBanco(Conexao& con, std::string_view tabela);
// Compares without regard to case; false for names that are not plain identifiers.
bool ColunaExisteNoBanco(Conexao& con, std::string_view tabela, std::string_view coluna);
// Whether the column holds text in the database (VARCHAR, CHAR, TEXT); false when the table or the column is
// missing or a name is not a plain identifier. For a migration that changes a column's type.
bool ColunaTextoNoBanco(Conexao& con, std::string_view tabela, std::string_view coluna);

} // namespace fw
