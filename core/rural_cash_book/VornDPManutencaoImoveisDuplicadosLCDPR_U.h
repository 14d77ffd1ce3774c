#pragma once
// The properties registered twice: the user ticks the ones that are the same property and merges them into
// one new property (TnAgrupamentoImoveisLCDPR). `pFiltro` holds the codes of one duplicate group (the
// audit's finding, "10;11"); empty lists every group.

#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vorn {

class TVornDPManutencaoImoveisDuplicadosLCDPR : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPManutencaoImoveisDuplicadosLCDPR(fw::Sessao& s);

    static constexpr const char* kResultado = "nClientDataSet";
    fw::TnClientDataSet& Grade() const { return Resultado(kResultado); }

    std::string GetFormClass() const override { return "TVornFPManutencaoImoveisDuplicadosLCDPR"; }
    std::string PegarVerificaSelecao() const override { return {}; }

    // Merges the ticked rows (nothing with fewer than two) and lists again; the new property's code.
    std::optional<std::int64_t> ProcessarAgrupamentoImoveis();
    void CancelarAlteracoes();
    bool PodeFechar();

protected:
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CarregarImoveis();

    bool carregando_ = false;
};

} // namespace vorn
