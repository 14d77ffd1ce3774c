#pragma once
// "Vincular Bancos": the banks of one establishment whose consent will be asked. The first opening registers
// the establishment (status 0) and offers it every bank known; "Salvar" keeps the ticks, which "Solicitar
// Permissão" of "Cadastro Empresas" then sends.

#include "framework/dm/TnDMPowerParam.h"

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class TVornDPOpenFinanceVincularBancos : public fw::TnDMPowerParam {
public:
    explicit TVornDPOpenFinanceVincularBancos(fw::Sessao& s);

    fw::TnClientDataSet& Grade();
    void nActSalvarProcessoExecute();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void GarantirCadastro();
    void GarantirBancos();
    void CarregarGrade();
    void ConfirmarSelecionados();
};

} // namespace vorn
