/*
 * Builds a lookup of kind "DBHistorio". The base constructor used here binds no field, so the code
 * field is bound afterwards; the complement field's name follows the base's lookup settings in the
 * JSON.
 */
#include "framework/dm/TnFraCtrlDBHistorio.h"

namespace fw {

TnFraCtrlDBHistorio::TnFraCtrlDBHistorio(std::string nome, std::string campoCodigo,
                                         std::string campoComplemento, std::string classeConsulta)
    : TnFraCtrlLink(TipoLink{"DBHistorio"}, std::move(nome), std::move(classeConsulta)),
      campoComplemento_(std::move(campoComplemento)) {
    SetCampo(std::move(campoCodigo));
}

void TnFraCtrlDBHistorio::CompletarJson(nlohmann::json& json) const {
    TnFraCtrlLink::CompletarJson(json);
    if (!campoComplemento_.empty()) json["campoComplemento"] = campoComplemento_;
}

} // namespace fw
