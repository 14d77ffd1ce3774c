#pragma once
// "Duplicar Configurações de uma Conta contábil para diversas Contas Contábeis": copies the cost-centre
// distribution (RATCENTROCUSTO) of one account to the chosen accounts of the same company. A destination must
// be analytic and lie under an account related to cost centres; one that already has a distribution keeps it
// and is listed, unless "Alterar Percentuais Existentes no Destino" replaces it. The run reads and writes in
// one transaction: a failure leaves every distribution as it was.

#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPDuplicarConfContContab : public fw::TnDMPowerParam {
public:
    explicit TVornDPDuplicarConfContContab(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Distribuicao;
    struct Destino;
    // Rows written; the refused destinations are listed in the message tree.
    int Duplicar(const std::vector<Distribuicao>& origem, const std::vector<Destino>& destinos);
    std::vector<Distribuicao> LerOrigem();
    std::vector<Destino> LerDestinos();

    int empresa_ = 0;
    std::int64_t contaOrigem_ = 0;
    std::string contasDestino_;
    bool alterarPerc_ = false;
};

} // namespace vorn
