#pragma once
// Sets the users' posting window of a set of companies (CFGEMPRESACTB) and, when chosen, the matching windows
// of the fiscal and tax-control modules per establishment. The year-end closing runs it with pZeramento "1",
// which limits the other modules' writes to establishments without a window. The run is one transaction,
// joined to the caller's when one is open: a database failure leaves every window as it was.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPDefLctoUsu : public fw::TnDMPowerParam {
public:
    explicit TVornDPDefLctoUsu(fw::Sessao& s);

protected:
    // A start on or after the end is refused on pDataInicial.
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Execucao;
    // False when the company list matched nothing.
    bool LimitarContabilidade(const Execucao& e);
    void LimiteModulosExtras(const Execucao& e);
    // 1 movements in and out, 2 trade bills.
    void LimitaFiscal(const Execucao& e, int tipoLimite);
    void LimitaControleTributos(const Execucao& e);
};

} // namespace vorn
