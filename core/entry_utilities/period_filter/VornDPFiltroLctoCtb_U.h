#pragma once
// The journal-entry filter: a date range and a set of entry origins that the entry screens leave out while
// it is active. A run checks it against the active company (configuration, fiscal year, the user's posting
// window), publishes it in six globals (ISO dates, the ticked origin codes joined by ";") and keeps the
// panel in the user's settings, so that the main menu puts it back at the next start. Cancel ("actCancelar")
// clears the globals and the saved values. A refused filter leaves the one in force untouched.

#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <string>

namespace vorn {

class TVornDPFiltroLctoCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPFiltroLctoCtb(fw::Sessao& s);

    // Every item and the six globals become a single blank.
    void LimparExternalVar();
    // LimparExternalVar, the cleared panel saved, the dialog closed.
    void actCancelarExecute();

protected:
    // The screen opens on the saved filter.
    void DepoisConfigurar() override;
    // Each refusal is an EnParam on its item.
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    void FecharDialogo();

    fw::Data inicio_;
    fw::Data fim_;
};

} // namespace vorn
