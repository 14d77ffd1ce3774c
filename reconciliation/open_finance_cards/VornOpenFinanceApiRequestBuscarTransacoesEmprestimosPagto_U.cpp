/*
 * Walks banks, loans and payments of the service's answer and gathers the payments made within the
 * period, keyed by contract and instalment. Executar drives the walk and LerPagamento turns one
 * entry into a record, or into nothing when its date is outside the period. An error raised at any
 * depth of the walk ends in Executar's single handler, before the caller's set is changed.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto_U.h"

#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace vorn {

std::optional<fw::TRecordAcordo>
TVornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto::LerPagamento(const std::string& contrato,
                                                                         const nlohmann::json& l) const {
    fw::TRecordAcordo p;
    p.NumeroContrato = contrato;
    p.DataPagamento = DataTransacaoOpenFinance(l, "dataPagamento");
    // Both ends of the period count as inside. A payment outside it leaves here, so its remaining
    // fields are not read and cannot reject the answer.
    if (p.DataPagamento < dataInicio_ || p.DataPagamento > dataFinal_) return std::nullopt;
    p.ValorPago = ValorOpenFinance(l, "valorPago");
    const auto parcela = InteiroOpenFinance(l, "idParcela");
    // Checked while still a 64-bit number, before the cast to int could change it. One value such
    // as 0 or 1000 rejects the whole answer, not just this payment.
    if (parcela < 1 || parcela > 999)
        throw ERespostaOpenFinance(
            fmt::format("O campo \"idParcela\" da resposta do serviço está fora da faixa: {}", parcela));
    p.Parcelas = static_cast<int>(parcela);
    // Charges of 5 for "JUROS", 2 for "MULTA" and 1 for a type naming both add 6 to the interest
    // and 3 to the fine.
    if (const auto* sobre = ObjetoOpcionalOpenFinance(l, "sobreParcela"))
        for (const auto& encargo : ListaMembroOpenFinance(*sobre, "encargos")) {
            const auto tipo = TextoOuNuloOpenFinance(encargo, "tipo");
            const auto valor = ValorOpenFinance(encargo, "valor");
            // A type that names both counts in both.
            if (tipo.find("JUROS") != std::string::npos) p.JurosPagamento = p.JurosPagamento + valor;
            if (tipo.find("MULTA") != std::string::npos) p.MultaPagamento = p.MultaPagamento + valor;
        }
    return p;
}

bool TVornOpenFinanceApiRequestBuscarTransacoesEmprestimosPagto::Executar(
    fw::DicPagamentosOpenFinance& pagamentos) {
    const auto bancos = BuscarBancos();
    if (!bancos) return false;
    std::vector<fw::TRecordAcordo> lidos;
    try {
        for (const auto& banco : *bancos)
            for (const auto& emprestimo : ListaMembroOpenFinance(banco, "emprestimos")) {
                const auto contrato = TextoOpenFinance(emprestimo, "numeroContrato");
                const auto* pagtos = ObjetoOpcionalOpenFinance(emprestimo, "pagamentos");
                // A loan without payments is normal and is passed over.
                if (!pagtos) continue;
                for (const auto& lancamento : ListaMembroOpenFinance(*pagtos, "lancamentos"))
                    if (auto p = LerPagamento(contrato, lancamento)) lidos.push_back(std::move(*p));
            }
    } catch (const ERespostaOpenFinance& e) {
        AvisarRespostaInvalida(e.what());
        return false;
    }
    for (auto& p : lidos) {
        // The key is built first because it copies fields of the record that the next line moves
        // away.
        fw::ChavePagamentoOpenFinance chave{p.NumeroContrato, p.Parcelas};
        pagamentos.AdicionarOuSubstituir(std::move(chave), std::move(p));
    }
    return true;
}

} // namespace vorn
