#pragma once
// The one thing that tells the bank, card and investment conference apart: which tables hold the lines,
// their relation rows and the account the lines stand on. Every engine service reads it; none repeats it.

#include "framework/db/Dialeto.h"
#include "reconciliation/statement_engine/TiposConciliacaoExtrato.h"

#include <string>
#include <string_view>

namespace vorn {

struct VarianteConciliacaoExtrato {
    TnTipoMovimento tipo;
    // Letter that opens the row identifier of the kind's lines.
    const char* letra;
    const char* tabelaLinha;
    const char* tabelaRelacao;
    const char* colunaData;
    const char* colunaSequencia;
    const char* colunaDescricao;
    const char* colunaDocumento;
    const char* colunaIdentificador;
    // The columns that only some kinds keep, as the line query delivers them (alias C).
    const char* colunasProprias;
    // Rows (CODIGOEMPRESA, CODIGOESTAB, CODIGOCONTABANCARIA, CONTACTB, TIPOINVESTIMENTO): the account of
    // each bank account on which the kind's lines and entries stand.
    const char* contasDaConta;
    // The line also names its investment type, which the account then must have.
    bool porTipoInvestimento;
    // The line's counterpart is first the supplier account of the line's federal tax id (card purchases).
    bool contrapartidaPorFornecedor;
};

// The variant of a kind.
const VarianteConciliacaoExtrato& VarianteDe(TnTipoMovimento tipo);

// " INDEXED BY IX_<tabela>_LCTO" on SQLite, for a search of a kind's line or relation table by entry: its
// index on (company, entry key). Without statistics SQLite prefers the table's key, of which only the company
// serves such a search, and reads every row of the company for each entry. Nothing on other databases.
std::string IndiceLctoSQLite(fw::Dialeto dialeto, std::string_view tabela);

} // namespace vorn
