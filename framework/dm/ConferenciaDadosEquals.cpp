#include "framework/dm/ConferenciaDadosEquals.h"

namespace fw {

// Brands and payment forms but for advances, the rate difference for sales, the gross value and fee but for
// receipts, the net value but for sales, the bank of receipts.
std::vector<std::pair<std::string_view, bool>> ColunasTipoMovimentoEquals(int tipoMovimento) {
    const bool vendas = tipoMovimento == 0;
    const bool recebimentos = tipoMovimento == 1;
    const bool antecipacao = tipoMovimento == 2;
    return {{"NOMEBANDEIRA", !antecipacao}, {"DESCTIPOVENDA", !antecipacao}, {"DIFERENCA", vendas},
            {"TAXA", !recebimentos},        {"VALORBRUTO", !recebimentos},   {"VALORLIQUIDO", !vendas},
            {"BANCO", recebimentos},        {"AGENCIA", recebimentos},       {"CONTACORRENTE", recebimentos}};
}

} // namespace fw
