#pragma once
// The history editor of an entry: a history code looked up in the histories register and a free
// complement text in a second field of the same dataset.

#include "framework/dm/TnFraCtrlLink.h"

#include <string>

namespace fw {

class TnFraCtrlDBHistorio : public TnFraCtrlLink {
public:
    TnFraCtrlDBHistorio(std::string nome, std::string campoCodigo, std::string campoComplemento,
                        std::string classeConsulta = {});

protected:
    void CompletarJson(nlohmann::json& json) const override;

private:
    std::string campoComplemento_;
};

} // namespace fw
