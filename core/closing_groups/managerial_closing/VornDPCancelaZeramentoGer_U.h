#pragma once
// Cancelling the managerial closing of a company from a base date on: every closing row of that date and of
// later dates (generated, typed or imported), optionally of some establishments only. The user sees what
// goes, per date and origin, before answering.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPCancelaZeramentoGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPCancelaZeramentoGer(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    std::string Condicao() const;
    // "31/12/2024 - Automático: 12" lines; empty when nothing would go.
    std::string Resumo();

    int FCodigoEmpresa = -1;
    std::string FCodigoEstab;
    fw::Data FDataBase;
    bool FMoedaFuncional = false;
};

} // namespace vorn
