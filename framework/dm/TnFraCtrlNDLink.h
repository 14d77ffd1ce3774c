#pragma once
// A lookup editor that is not bound to a dataset field but to an item of a panel (a process's parameter,
// a filter box): it keeps the chosen key value and the result text shown next to it.

#include "framework/dm/TnFraCtrlLink.h"

#include <string>

namespace fw {

class TnFraCtrlNDLink : public TnFraCtrlLink {
public:
    TnFraCtrlNDLink(std::string nome, std::string item, std::string classeConsulta = {});

    // The key chosen is Valor(); this is the lookup's result field read for it.
    void SetTextoResultado(std::string v) { textoResultado_ = std::move(v); }

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    std::string textoResultado_;
};

} // namespace fw
