#pragma once
// "Gerar Moeda Funcional": converts the entries of a period into their establishments' functional
// currency. The whole run, every company, is one transaction.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPGerarMoedaFuncional : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarMoedaFuncional(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    std::string FCodigoEmpresa;
    std::string FCodigoEstab;
    fw::Data FDataInicial;
    fw::Data FDataFinal;
    std::string FContaCtb;
    bool FAlterarExistentes = false;
};

} // namespace vorn
