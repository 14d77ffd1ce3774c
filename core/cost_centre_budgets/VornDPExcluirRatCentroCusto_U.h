#pragma once
// "Exclusão da Definição de Contas Específicas com Distribuição Gerencial Automática": after two
// confirmations, deletes every distribution row (RATCENTROCUSTO) of the chosen companies the user may work
// on (every such company when none is chosen), one company per transaction, with one count line per company.
// A company that fails keeps its rows and the run goes on with the next one.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPExcluirRatCentroCusto : public fw::TnDMPowerParam {
public:
    explicit TVornDPExcluirRatCentroCusto(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    bool Confirmado();
    void ExcluirDaEmpresa(int empresa, const std::string& nome);
};

} // namespace vorn
