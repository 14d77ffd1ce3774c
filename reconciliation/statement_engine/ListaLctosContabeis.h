#pragma once
// The entries booked on the statement's ledger account in the period, signed by the side the account
// stands on, with the row identifier of the line each is reconciled with: one bound query, the relation
// joined in it.

#include "reconciliation/statement_engine/LinhasConferenciaExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <optional>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

// The list's order of the entries (L) of one period.
inline constexpr std::string_view kOrdemListaLctosContabeis = "L.DATALCTOCTB, L.COMPLHIST, L.CHAVELCTOCTB";

class ListaLctosContabeis {
public:
    explicit ListaLctosContabeis(const VarianteConciliacaoExtrato& variante) : variante_(variante) {}

    std::vector<LinhaLctoConferencia> Carregar(fw::Conexao& con,
                                               const TConciliacaoBancariaParams& params) const;
    // The list's rows in its order, with the given columns (L the entry, B the bank account's row it moves
    // and, with `comRelacao`, R its relation row on that account). A `chaveAntes` is sorted before the list's
    // order, for a reader that needs that order only among rows of one value of it. A `filtro` (SQL written
    // by code on L and B) narrows the rows; it binds no values of its own beyond the list's names (:empresa,
    // :conta, :inicio, :fim, :tipo).
    ConsultaListaConferencia Consulta(std::string_view colunas, const TConciliacaoBancariaParams& params,
                                      fw::Dialeto dialeto, bool comRelacao, std::string_view chaveAntes = {},
                                      std::string_view filtro = {}) const;
    // The same rows in no order: on SQLite in the order the table keeps them.
    ConsultaListaConferencia Selecao(std::string_view colunas, const TConciliacaoBancariaParams& params,
                                     fw::Dialeto dialeto, bool comRelacao,
                                     std::string_view filtro = {}) const;
    // Running balance in list order from the account's opening balance; an account of a nature other than
    // debit (its group's) runs the other way.
    static void CalcularSaldo(fw::Conexao& con, int empresa, std::vector<LinhaLctoConferencia>& linhas,
                              const fw::Decimal& saldoAnterior);

private:
    ConsultaListaConferencia Filtrada(std::string_view colunas, const TConciliacaoBancariaParams& params,
                                      fw::Dialeto dialeto, bool comRelacao, std::string_view filtro,
                                      bool naOrdemDaTabela) const;

    const VarianteConciliacaoExtrato& variante_;
};

} // namespace vorn
