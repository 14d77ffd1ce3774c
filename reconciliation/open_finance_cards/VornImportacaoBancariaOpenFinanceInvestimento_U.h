#pragma once
// The Open Finance import of investment movements into OPENFINANCEINVESTIMENTO, each on the accounting
// account the bank account keeps for its investment type.

#include "reconciliation/open_finance_cards/ImportacaoLinhasOpenFinance.h"

namespace vorn {

class TVornImportacaoBancariaOpenFinanceInvestimento : public TVornImportacaoBancariaOpenFinanceLinhas {
public:
    using TVornImportacaoBancariaOpenFinanceLinhas::TVornImportacaoBancariaOpenFinanceLinhas;

protected:
    std::string NomeArquivo() const override { return "Arquivo Open Finance Investimento"; }
    std::string DescricaoMovimento() const override { return "Extrato de Investimento"; }
    const char* FieldContaCTB() const override { return "CONTACTBINVESTIMENTO"; }
    int GetOrigem() const override { return 2; }
    bool ExecutarImportacao(TVornOpenFinanceApiRequest& api, DicTransacoesOpenFinance& transacoes) override;
    [[noreturn]] void LinkConfiguracaoConta(const ContaImportacaoOpenFinance& conta,
                                            const TnRecordTransacoes& exemplo) override;
    const char* Tabela() const override { return "OPENFINANCEINVESTIMENTO"; }
    std::string SQLExistentes() const override;
    std::string SQLInserir() const override;
    std::string ChaveExistente(const fw::RowSet& rs, std::size_t linha) const override;
    std::string ChaveTransacao(const TnRecordTransacoes& t) const override;
    void VincularLinha(fw::Comando& insert, const ContaImportacaoOpenFinance& conta,
                       const TnRecordTransacoes& t, int sequencia) const override;
    std::string TextoConcluido() const override {
        return "Importação dos lançamentos de Investimento concluído!";
    }
};

} // namespace vorn
