#pragma once
// "Aumentar Exercício Social das Empresas": moves the end of the current fiscal year (CFGEMPRESACTB.
// DATAFINALEXERC) of the chosen companies forward to one new date in one statement. It only extends: a
// company whose year already ends on or after the date keeps it. Every company it changes must be one the
// user may see, and each changed company's configuration is announced so that every session rereads it.

#include "framework/dm/TnDMPowerParam.h"

namespace vorn {

class TVornDPAumentarPeriodoExercSocial : public fw::TnDMPowerParam {
public:
    explicit TVornDPAumentarPeriodoExercSocial(fw::Sessao& s);

protected:
    void ExecutarProcesso() override;
};

} // namespace vorn
