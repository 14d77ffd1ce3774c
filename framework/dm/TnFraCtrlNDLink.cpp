/*
 * Sets the kind to "NDLink" and binds the item once the base is built; the result text follows the
 * base's JSON and is left out while empty.
 */
#include "framework/dm/TnFraCtrlNDLink.h"

namespace fw {

TnFraCtrlNDLink::TnFraCtrlNDLink(std::string nome, std::string item, std::string classeConsulta)
    : TnFraCtrlLink(TipoLink{"NDLink"}, std::move(nome), std::move(classeConsulta)) {
    SetItem(std::move(item));
}

void TnFraCtrlNDLink::CompletarJson(nlohmann::json& json) const {
    TnFraCtrlLink::CompletarJson(json);
    if (!textoResultado_.empty()) json["textoResultado"] = textoResultado_;
}

} // namespace fw
