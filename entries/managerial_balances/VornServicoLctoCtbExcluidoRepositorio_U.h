#pragma once
// The statements of the deleted-entry log: an entry with its cost-centre and activity lines copied into
// LCTOCTBEXCLUIDO, LCTOGEREXCLUIDO and LCTOATIVDIFERENCEXCL under one log id, and back under a new key.
// Every value is bound; the column lists come from the database.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

// The filter of a mass deletion over LCTOCTB; an unset field adds no condition.
struct TParansLctoCtbExcl {
    fw::Data DataInicial;
    fw::Data DataFinal;
    // Account codes separated by ';', on the side(s) DebiteCredite names (fw::kDebiteCredite...).
    std::string ContaCtb;
    std::string CodigoEstab; // interval texts: "1;3..5"
    std::int64_t ChaveInicial = 0;
    std::int64_t ChaveFinal = 0;
    std::int64_t TransCtbInicial = 0;
    std::int64_t TransCtbFinal = 0;
    std::string CodigoHistCtb;
    // Contained in the complement, regardless of case.
    std::string ComplementoHist;
    // Equal to the document number, blanks trimmed.
    std::string NumDocumento;
    std::string CodigoUsuario;
    std::string OrigemLcto;
    std::string Lote;
    std::string IdKaf;
    // Dates of the last change (ISO or Brazilian), either bound alone.
    std::string DataHoraAlteracaoInicial;
    std::string DataHoraAlteracaoFinal;
    int DebiteCredite = 0;
};

// A statement and its bound values.
struct ComandoSQL {
    std::string sql;
    fw::Valores valores;
};

class TVornServicoLctoCtbExcluidoRepositorio {
public:
    // Reads the source tables' columns; raises when a log table lacks one of them (it would be lost).
    explicit TVornServicoLctoCtbExcluidoRepositorio(fw::Conexao& con);

    ComandoSQL GetSQLInsertLctoCtbExclIndividual(int empresa, std::int64_t chave, std::int64_t id,
                                                 fw::DataHora agora, std::int64_t usuario) const;
    ComandoSQL GetSQLInsertLctoGerExclIndividual(int empresa, std::int64_t chave, std::int64_t id) const;
    ComandoSQL GetSQLInsertLctoAtivExclIndividual(int empresa, std::int64_t chave, std::int64_t id) const;
    // The log row and its lines.
    std::vector<ComandoSQL> GetSQLDeleteLctoCtbExclIndividual(std::int64_t id) const;
    // The log rows of `ids` and their lines, one statement per log table.
    std::vector<ComandoSQL> GetSQLDeleteLctoCtbExclConjunto(const std::vector<std::int64_t>& ids) const;
    // What a restore checks of the log rows of `ids`: IDLCTOCTBEXCL, CODIGOEMPRESA, DATALCTOCTB,
    // CODIGOLOTECTB, CODIGOORIGLCTOCTB.
    ComandoSQL GetSQLLctoCtbExclRestauracao(const std::vector<std::int64_t>& ids) const;
    ComandoSQL GetSQLInsertLctoCtbIndividual(std::int64_t id, std::int64_t chave) const;
    ComandoSQL GetSQLInsertLctoGerIndividual(std::int64_t id, std::int64_t chave) const;
    ComandoSQL GetSQLInsertLctoAtivIndividual(std::int64_t id, std::int64_t chave) const;
    // The same copies for the log rows of `ids`, each under the key at its place in `chaves`, one statement
    // per table for them all: the entries, their cost-centre lines, their activity lines.
    std::vector<ComandoSQL> GetSQLInsertRestauracaoConjunto(const std::vector<std::int64_t>& ids,
                                                            const std::vector<std::int64_t>& chaves) const;
    // The values of the three single-entry statements above, to run them prepared once.
    static fw::Valores ValoresInsertDoLog(std::int64_t id, std::int64_t chave) { return {chave, id}; }
    // The rows those three statements copied from the log entry `id` under `chave`, deleted again, in the
    // same order: the entry, its cost-centre lines, its activity lines (each line by its key in the log).
    std::vector<ComandoSQL> GetSQLDeleteRestauradoIndividual(int empresa, std::int64_t chave,
                                                             std::int64_t id) const;
    // The same copies for every entry of a key set (a table with CODIGOEMPRESA, CHAVELCTOCTB and the log id
    // already given in IDLCTOCTBEXCL), one statement per log table.
    ComandoSQL GetSQLInsertLctoCtbExclConjunto(const std::string& tabelaChaves, fw::DataHora agora,
                                               std::int64_t usuario) const;
    ComandoSQL GetSQLInsertLctoGerExclConjunto(const std::string& tabelaChaves) const;
    ComandoSQL GetSQLInsertLctoAtivExclConjunto(const std::string& tabelaChaves) const;
    // The selected entries' keys, with the largest cost centre and activity of their lines (null: none).
    ComandoSQL GetSQLChaveLctoCtbColetivo(int empresa, const TParansLctoCtbExcl& filtro) const;

    const std::string& ColunasLctoCtb() const { return lctoCtb_; }
    const std::string& ColunasLctoGer() const { return lctoGer_; }
    const std::string& ColunasLctoAtiv() const { return lctoAtiv_; }

private:
    std::string lctoCtb_;
    std::string lctoGer_;
    std::string lctoAtiv_;
};

// The conditions of the filter, each beginning with " and "; columns prefixed by `alias` + "." when given.
// Values the user typed are bound (appended to `valores`); interval texts are parsed and refused when
// outside their grammar.
std::string MontarFiltroParansLctoCtbExcl(const TParansLctoCtbExcl& filtro, const std::string& alias,
                                          fw::Valores& valores);

// The bound markers of an IN list of `quantidade` values: ":pId0, :pId1, ...".
std::string MarcadoresIdsLctoCtbExcl(std::size_t quantidade);

// Consecutive chunks of `tamanho` items (the last one shorter); no chunk for no item. tamanho >= 1.
std::vector<std::vector<std::string>> Split(const std::vector<std::string>& itens, std::size_t tamanho);
std::string Join(const std::string& separador, const std::vector<std::string>& itens);
// The column among the numeric codes of `lista` ("1;2;5..9"), one parenthesised interval condition per
// chunk of `tamanho` items, joined by " or " inside one outer pair; "" for an empty list.
std::string CriarFiltroIn(const std::string& coluna, const std::string& lista, std::size_t tamanho);

} // namespace vorn
