#pragma once
// A lookup editor: the value of this form's field(s) is looked up in another class (the lookup, "DC")
// by its key fields, showing the lookup's result field; the register ("DM") can be opened from it. State
// only: the client runs the lookup through the module layer.
//
// An extra filter narrows the lookup at the time it runs: a callback written by the screen's code (never
// user text) answering a condition, joined to the lookup's own condition by AplicarFiltroExtra.

#include "framework/dm/TnControle.h"

#include <functional>
#include <string>
#include <string_view>

namespace fw {

struct TnFieldDefinicao;

// "(base) and (extra)"; the base alone when extra is blank, "(extra)" when base is blank. The base is put
// in parentheses so that an "or" inside it cannot swallow the extra condition.
std::string AplicarFiltroExtra(std::string_view base, std::string_view extra);

class TnFraCtrlLink : public TnControle {
public:
    using FiltroExtra = std::function<std::string()>;

    TnFraCtrlLink(std::string nome, std::string campo, std::string classeConsulta = {});

    // Class, key fields, link fields, result field and multi-selection from the field's definition.
    void ConfigurarDeDefinicao(const TnFieldDefinicao& definicao);

    const std::string& ClasseConsulta() const { return classeConsulta_; }
    // The lookup's key fields, "A;B".
    const std::string& CamposChave() const { return camposChave_; }
    const std::string& CampoResultado() const { return campoResultado_; }
    bool MultiSelecao() const { return multi_; }

    void SetFiltroExtra(FiltroExtra fn) { filtroExtra_ = std::move(fn); }
    // The lookup's condition with the extra filter's, asked now.
    std::string Filtro(std::string_view base = {}) const;

protected:
    // The control kind of a subclass ("NDLink").
    struct TipoLink {
        std::string_view tipo;
    };
    TnFraCtrlLink(TipoLink tipo, std::string nome, std::string classeConsulta);
    void CompletarJson(nlohmann::json& json) const override;

private:
    std::string classeConsulta_;
    std::string classeCadastro_;
    std::string camposChave_;
    std::string camposLigacao_;
    std::string campoResultado_;
    bool multi_ = false;
    FiltroExtra filtroExtra_;
};

} // namespace fw
