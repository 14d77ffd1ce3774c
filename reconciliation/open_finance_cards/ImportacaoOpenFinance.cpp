/*
 * Runs the three importers in turn over the same session, messages and parameters, and gathers
 * their counts into one result. Position 0 is the bank, 1 the card and 2 the investment, in both
 * arrays of the result.
 */
#include "reconciliation/open_finance_cards/ImportacaoOpenFinance.h"

#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceBanco_U.h"
#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceCartao_U.h"
#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceInvestimento_U.h"

namespace vorn {
namespace {

// The number read is the importer's own total and is assigned, while the counts come per account
// and are added up.
void SomarImportacaoOpenFinance(ResultadoImportacaoOpenFinance& r, int tipo,
                                const TVornImportacaoBancariaOpenFinanceBase& importador) {
    r.lidas[tipo] = importador.Lidas();
    for (const auto& c : importador.Contagens()) {
        r.total[tipo].importadas += c.importadas;
        r.total[tipo].existentes += c.existentes;
        r.total[tipo].problemas += c.problemas;
    }
}

} // namespace

ResultadoImportacaoOpenFinance ImportarMesOpenFinance(fw::Sessao& sessao, fw::TnControleMensagem& mensagens,
                                                      const ParametrosImportacaoOpenFinance& params) {
    ResultadoImportacaoOpenFinance r;
    TVornImportacaoBancariaOpenFinanceBanco banco(sessao, mensagens, params);
    banco.Executar();
    SomarImportacaoOpenFinance(r, 0, banco);
    r.validacaoOk = banco.ValidacaoOk();
    // The bank's counts are already in the result here; those of the card and the investment stay
    // at their initial values.
    if (!r.validacaoOk) return r;
    TVornImportacaoBancariaOpenFinanceCartao cartao(sessao, mensagens, params);
    cartao.Executar();
    SomarImportacaoOpenFinance(r, 1, cartao);
    TVornImportacaoBancariaOpenFinanceInvestimento investimento(sessao, mensagens, params);
    investimento.Executar();
    SomarImportacaoOpenFinance(r, 2, investimento);
    return r;
}

} // namespace vorn
