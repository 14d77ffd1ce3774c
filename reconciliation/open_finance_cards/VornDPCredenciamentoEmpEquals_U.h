#pragma once
// "Cadastro Empresas" of the card platform: the establishments with their registration and contact data in
// an editable grid. The user completes the accountant and the login e-mails, marks rows and sends them
// ("Enviar Empresas"), or cancels one credentialing ("Cancelar Credenciamento Morvane"); "Replicar Contato"
// copies the current row's accountant and e-mail to every row.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <vector>

namespace vorn {

struct TVornJsonCredenciamento;

class TVornDPCredenciamentoEmpEquals : public fw::TnDMPowerParam {
public:
    explicit TVornDPCredenciamentoEmpEquals(fw::Sessao& s);

    fw::TnClientDataSet& Grade();
    void nActEnviarExecute();
    void nActCancelarExecute();
    void nActReplicarContatoExecute();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void AtualizarEmpresas();
    void EnviarCredenciamento();
    void ValidarEnvio(const std::vector<fw::Bookmark>& linhas);
    void GravarContato();
    TVornJsonCredenciamento PreencherJsonCredenciamento();
};

} // namespace vorn
