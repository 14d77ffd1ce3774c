#pragma once
// "Converter Plano Específico para Padrão" preview: the company's trial balance for a period regrouped under
// the standard chart by the chart swap's relation file. Each standard account that receives company
// accounts carries their summed balances; each synthetic standard account above them the totals of its
// subtree. Nothing is written. Each company of the panel gets a result of its own, shown in a tab per company
// by the result screen TVornFPTrocaPlanoPreVisualiza; the last one is also the declared result.

#include "entries/managerial_balances/ConsultaPorEmpresa.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vorn {

class TVornDPTrocaPlanoPreVisualiza : public fw::TnDMPowerParam {
public:
    explicit TVornDPTrocaPlanoPreVisualiza(fw::Sessao& s);

    // SaldoAnterior, Debito, Credito, Movimento, SaldoAtual.
    using ValoresTPP = std::array<fw::Decimal, 5>;

    std::string GetFormClass() const override { return "TVornFPTrocaPlanoPreVisualiza"; }

protected:
    void ExecutarProcesso() override;

private:
    void ExecutarEmpresa(int empresa, int padrao);
    std::filesystem::path ArquivoPreVisualiza(int empresa, int padrao);

    TnConsultaPorEmpresa FResultados;
};

} // namespace vorn
