#pragma once
// Copies or deletes in bulk the budget values of one origin establishment and month (narrowed by budget
// type, currency, account and, for the managerial budget, cost centre). The copy goes to every chosen
// destination establishment under one destination month, times an adjustment index. Each run is one
// transaction: a copy that would meet a value already in the destination lists every such row and writes
// nothing. The accounting and managerial processes differ only in their table.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <vector>

namespace vorn {

// The panel of the duplication, with the cost-centre item for the managerial budget.
fw::DeclaracaoProcesso DeclaracaoDuplicarOrcamento(bool gerencial);

class TVornDPDuplicarOrcamentoBase : public fw::TnDMPowerParam {
public:
    TVornDPDuplicarOrcamentoBase(fw::Sessao& sessao, const fw::DeclaracaoProcesso& declaracao,
                                 bool gerencial);

    std::string PegarVerificaSelecao() const override { return "CodigoEmpresa"; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    bool gerencial_;
    int opcao_ = 0;
    fw::Decimal indice_;
    int empresa_ = 0;
    int estabOrigem_ = 0;
    fw::Data dataOrigem_;
    fw::Data dataDestino_;

    struct Linha {
        int tipo = 0;
        int moeda = 0;
        std::int64_t conta = 0;
        std::int64_t centro = 0;
        fw::Decimal valor;
    };

    void AtualizarOpcao();
    std::string FiltroOrigem(std::vector<fw::Variant>& valores);
    void Excluir();
    void Duplicar();
    std::string Recusa(int estab, const Linha& l) const;
};

} // namespace vorn
