#pragma once
// "Atualizar Dados": the banks the Open Finance service offers, added to the bank list, and each bank new to
// the establishments offered (not ticked, not sent) to every establishment that already has banks.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPOpenFinanceAtualizarDados : public fw::TnDMPowerParam {
public:
    explicit TVornDPOpenFinanceAtualizarDados(fw::Sessao& s);

    // The bank list from the service, then the new banks offered; a service not configured raises ENError
    // before anything changes.
    static void Atualizar(fw::Sessao& sessao, fw::TnControleMensagem& mensagens);
    // The rows added, all in one transaction.
    static int OferecerBancosNovos(fw::Conexao& con);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
