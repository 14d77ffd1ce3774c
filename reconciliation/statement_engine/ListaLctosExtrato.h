#pragma once
// The statement lines of one account and period, with their description, proposed counterpart and row
// identifier: one bound query, the counterparts looked up in memory.

#include "reconciliation/statement_engine/LinhasConferenciaExtrato.h"
#include "reconciliation/statement_engine/VarianteConciliacaoExtrato.h"

#include <optional>
#include <string_view>
#include <vector>

namespace fw {
class Conexao;
}

namespace vorn {

class ListaLctosExtrato {
public:
    explicit ListaLctosExtrato(const VarianteConciliacaoExtrato& variante) : variante_(variante) {}

    std::vector<LinhaExtratoConferencia> Carregar(fw::Conexao& con,
                                                  const TConciliacaoBancariaParams& params) const;
    // The list's rows in its order, with the given columns (C the line, B its bank account's row).
    ConsultaListaConferencia Consulta(std::string_view colunas,
                                      const TConciliacaoBancariaParams& params) const;
    // The list's order of the lines (C), as an `order by` takes it.
    std::string Ordem() const;
    // The same rows in no order, for a query that only tests what they hold.
    ConsultaListaConferencia Selecao(std::string_view colunas,
                                     const TConciliacaoBancariaParams& params) const;
    // The list holds every line of the account's period that the statement panel sums: it filters
    // nothing of its own.
    bool ListaOPeriodoInteiro(const TConciliacaoBancariaParams& params) const;
    // Running balance in list order, from the opening balance (0 when there is none).
    static void CalcularSaldo(std::vector<LinhaExtratoConferencia>& linhas,
                              const std::optional<fw::Decimal>& saldoAnterior);

private:
    const VarianteConciliacaoExtrato& variante_;
};

} // namespace vorn
