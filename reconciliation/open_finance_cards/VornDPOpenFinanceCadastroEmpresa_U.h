#pragma once
// "Cadastro Empresas": the establishments that may share their bank data through Open Finance, with their
// registration's state. Each run registers the office with the service on first use, else refreshes the
// connections and consents the service reports. The user asks the consent of the ticked establishments
// ("Solicitar Permissão"), chooses their banks ("Vincular Bancos") and cancels a connection ("Cancelar").

#include "framework/dm/TnDMPowerParam.h"

namespace fw {
class TnClientDataSet;
}

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornDPOpenFinanceCadastroEmpresa : public fw::TnDMPowerParam {
public:
    explicit TVornDPOpenFinanceCadastroEmpresa(fw::Sessao& s);

    fw::TnClientDataSet& Grade();

    // The connections, account refreshes and consents of the registered establishments, in that order.
    static void AtualizarSituacao(TVornOpenFinanceApiRequest& api, fw::Conexao& con);

    void nActEnviarExecute();
    void nActCancelarExecute();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    // Registers the office or refreshes the establishments' state; a service not configured is told and
    // changes nothing.
    void AtualizarServico();
    void CarregarGrade();
    void EnviarLinha();
};

} // namespace vorn
