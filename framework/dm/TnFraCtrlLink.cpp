/*
 * Keeps the settings of a lookup editor and writes them under "consulta" for the client. The
 * public constructor delegates to the protected one and binds the field; subclasses call the
 * protected one and bind their own target.
 */
#include "framework/dm/TnFraCtrlLink.h"

#include "framework/base/Texto.h"
#include "framework/data/TnFieldDefinicao.h"

namespace fw {

std::string AplicarFiltroExtra(std::string_view base, std::string_view extra) {
    // Both sides are trimmed first: "A=1 or B=2" with "C=3" gives "(A=1 or B=2) and (C=3)", while
    // a blank extra returns the base without parentheses.
    const auto b = Trim(base);
    const auto e = Trim(extra);
    if (e.empty()) return b;
    if (b.empty()) return "(" + e + ")";
    return "(" + b + ") and (" + e + ")";
}

TnFraCtrlLink::TnFraCtrlLink(std::string nome, std::string campo, std::string classeConsulta)
    : TnFraCtrlLink(TipoLink{"Link"}, std::move(nome), std::move(classeConsulta)) {
    SetCampo(std::move(campo));
}

TnFraCtrlLink::TnFraCtrlLink(TipoLink tipo, std::string nome, std::string classeConsulta)
    : TnControle(tipo.tipo, std::move(nome)), classeConsulta_(std::move(classeConsulta)) {}

void TnFraCtrlLink::ConfigurarDeDefinicao(const TnFieldDefinicao& definicao) {
    classeConsulta_ = definicao.classeConsulta;
    classeCadastro_ = definicao.classeCadastro;
    camposChave_ = definicao.camposChave;
    camposLigacao_ = definicao.camposLigacao;
    campoResultado_ = definicao.campoResultado;
    multi_ = definicao.multiSelecao;
}

std::string TnFraCtrlLink::Filtro(std::string_view base) const {
    // Calling an empty std::function throws, so without a callback the extra condition is blank.
    return AplicarFiltroExtra(base, filtroExtra_ ? filtroExtra_() : std::string());
}

void TnFraCtrlLink::CompletarJson(nlohmann::json& json) const {
    nlohmann::json consulta{{"classe", classeConsulta_}};
    if (!classeCadastro_.empty()) consulta["cadastro"] = classeCadastro_;
    if (!camposChave_.empty()) consulta["camposChave"] = camposChave_;
    if (!camposLigacao_.empty()) consulta["camposLigacao"] = camposLigacao_;
    if (!campoResultado_.empty()) consulta["campoResultado"] = campoResultado_;
    if (multi_) consulta["multiSelecao"] = true;
    // Only the presence of an extra filter is sent; its condition comes from Filtro.
    if (filtroExtra_) consulta["filtroExtra"] = true;
    json["consulta"] = std::move(consulta);
}

} // namespace fw
