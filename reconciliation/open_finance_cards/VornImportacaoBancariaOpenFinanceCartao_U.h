#pragma once
// The Open Finance import of credit-card invoice transactions into OPENFINANCECONCCARTAOLCTO, on the bank
// account's card account; the card's own payments are passed over.

#include "reconciliation/open_finance_cards/ImportacaoLinhasOpenFinance.h"

namespace vorn {

class TVornImportacaoBancariaOpenFinanceCartao : public TVornImportacaoBancariaOpenFinanceLinhas {
public:
    using TVornImportacaoBancariaOpenFinanceLinhas::TVornImportacaoBancariaOpenFinanceLinhas;

    // False for the invoice's own payment: its category, or a debit described "PAGAMENTO" (exact case).
    static bool Importavel(const TnRecordTransacoes& t);

protected:
    std::string NomeArquivo() const override { return "Arquivo Open Finance Cartão Crédito"; }
    std::string DescricaoMovimento() const override { return "Extrato Cartão"; }
    const char* FieldContaCTB() const override { return "CONTACTBCARTAO"; }
    int GetOrigem() const override { return 1; }
    bool ExecutarImportacao(TVornOpenFinanceApiRequest& api, DicTransacoesOpenFinance& transacoes) override;
    [[noreturn]] void LinkConfiguracaoConta(const ContaImportacaoOpenFinance& conta,
                                            const TnRecordTransacoes& exemplo) override;
    const char* Tabela() const override { return "OPENFINANCECONCCARTAOLCTO"; }
    std::string SQLExistentes() const override;
    std::string SQLInserir() const override;
    std::string ChaveExistente(const fw::RowSet& rs, std::size_t linha) const override;
    std::string ChaveTransacao(const TnRecordTransacoes& t) const override;
    bool TransacaoImportavel(const TnRecordTransacoes& t) const override { return Importavel(t); }
    void VincularLinha(fw::Comando& insert, const ContaImportacaoOpenFinance& conta,
                       const TnRecordTransacoes& t, int sequencia) const override;
    std::string TextoConcluido() const override {
        return "Importação dos lançamentos de Cartão de Crédito concluído!";
    }
};

} // namespace vorn
