#pragma once
// "Estrutura DRE": the lines of one income-statement plan with their level in the statement's tree, their
// upper level and their parent classification. Also run by name as an engine: set `pCodigoDRE` as text,
// run, and read the result "nClientDataSet".

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPConsultaNiveisDRE : public fw::TnDMPowerParam {
public:
    explicit TVornDPConsultaNiveisDRE(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
