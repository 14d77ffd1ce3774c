#pragma once
// "Integração": imports the card sales, receipts and advances of the chosen establishments for a window,
// one establishment after another, each under its own node of the message tree.

#include "framework/base/Variant.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>
#include <vector>

namespace vorn {

class TVornDPIntegracaoDadosEquals : public fw::TnDMPowerParam {
public:
    explicit TVornDPIntegracaoDadosEquals(fw::Sessao& s);
    TVornDPIntegracaoDadosEquals(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);
    void DataModuleCreate() override;

    static constexpr const char* kOperacaoCancelada = "Operação cancelada!";
    // The process's panel with other menu entries (the job variant's).
    static fw::DeclaracaoProcesso DeclaracaoIntegracao(std::vector<fw::EntradaMenu> menus);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct EstabIntegracaoEquals {
        int empresa = 0;
        int estab = 0;
        std::string inscricao;
        int codigoEquals = 0;
    };
    // The chosen establishments with their platform code, as the panel's company and branch texts say.
    std::vector<EstabIntegracaoEquals> Estabelecimentos();
    void EnfileirarStatus(const std::vector<EstabIntegracaoEquals>& estabs);
    void Integrar(const EstabIntegracaoEquals& estab,
                  class TVornRestRequestIntegracaoEqualsCredenciamento& cliente);
    // The panel's company, branch and window as a bound condition on a card table.
    std::string CondicaoJanela(std::vector<fw::Variant>& valores);
    bool Marcado(const char* codigo);

    int FTreeNodePaiErrors = 0;
};

} // namespace vorn
