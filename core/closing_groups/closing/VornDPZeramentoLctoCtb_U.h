#pragma once
// The year-end closing screen: validates the panel, asks for confirmation and runs the closing engine in one
// transaction, committed at the end or rolled back when the engine raises out of its run. The results of
// each company stay in the message tree.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPZeramentoLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPZeramentoLctoCtb(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    std::string FEmpresas;
    std::string FCodigoEstab;
    fw::Data FDataBase;
    std::string FComplHistCtb;
    int FTipoSaldoCtb = 0;
    bool FMoedaFuncional = false;
};

} // namespace vorn
