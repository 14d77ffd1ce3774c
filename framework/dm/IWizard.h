#pragma once
// The two sides of a wizard: the wizard offers its steps a control (IWizardControl) and a step module that
// wants to hear about navigation implements IWizardItem.

#include <memory>
#include <string>
#include <string_view>

namespace fw {

class TnClientDataSet;

// What the steps of one wizard run share.
class IWizardControl {
public:
    virtual ~IWizardControl() = default;
    // Parameters by key (ASCII case ignored), as text; a missing key reads "".
    virtual std::string GetParametro(std::string_view chave) const = 0;
    virtual void SetParametro(std::string_view chave, std::string valor) = 0;
    virtual bool TemParametro(std::string_view chave) const = 0;
    // Nothing happens for a missing key.
    virtual void RemoverParametro(std::string_view chave) = 0;
    // Datasets by name (ASCII case ignored), shared by the steps; nullptr when missing. Setting a name again
    // replaces it.
    virtual void SetDataSet(std::string_view nome, std::shared_ptr<TnClientDataSet> ds) = 0;
    virtual std::shared_ptr<TnClientDataSet> GetDataSet(std::string_view nome) const = 0;
    // Moves on as the wizard's Next button does (the active step's DoNextItem runs first).
    virtual void ProximoPasso() = 0;
};

// A step module that takes part in the navigation.
class IWizardItem {
public:
    virtual ~IWizardItem() = default;
    // The wizard's control, handed over right after the step is created; nullptr when the wizard ends.
    virtual void SetControl(IWizardControl* controle) = 0;
    // The step is shown.
    virtual void Show() {}
    // The step is left; raising (EAbort for a silent refusal) keeps the wizard on it.
    virtual void Hide() {}
    // The user moves on from the step; raising keeps the wizard on it.
    virtual void DoNextItem() {}
};

} // namespace fw
