#pragma once
// The Open Finance import of current-account transactions: each account's lines stored as bank statement
// lines through the statement import, as a statement file's are.

#include "reconciliation/open_finance_cards/VornImportacaoBancariaOpenFinanceBase_U.h"

namespace vorn {

class TVornImportacaoBancariaOpenFinanceBanco : public TVornImportacaoBancariaOpenFinanceBase {
public:
    using TVornImportacaoBancariaOpenFinanceBase::TVornImportacaoBancariaOpenFinanceBase;

protected:
    std::string NomeArquivo() const override { return "Arquivo Open Finance Bancário"; }
    std::string DescricaoMovimento() const override { return "Bancárias"; }
    const char* FieldContaCTB() const override { return "CONTACTB"; }
    int GetOrigem() const override { return 0; }
    bool ExecutarImportacao(TVornOpenFinanceApiRequest& api, DicTransacoesOpenFinance& transacoes) override;
    [[noreturn]] void LinkConfiguracaoConta(const ContaImportacaoOpenFinance& conta,
                                            const TnRecordTransacoes& exemplo) override;
    ContagemImportacaoOpenFinance ProcessarImportacao(const ContaImportacaoOpenFinance& conta) override;
};

} // namespace vorn
