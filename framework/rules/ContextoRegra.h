#pragma once
// What a rule expression reads while it is evaluated: the values of the fields or parameter items it names
// and the state of the form it belongs to.

#include "framework/base/Variant.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fw {

class ContextoRegra {
public:
    virtual ~ContextoRegra() = default;
    // nullopt when there is no such field or item; names are passed as the expression writes them.
    virtual std::optional<Variant> ValorCampo(std::string_view nome) const = 0;
    // "dsInsert", "dsEdit" or "dsBrowse".
    virtual std::string EstadoFormulario() const = 0;
};

// Values kept in a map (names ignore ASCII case) and a fixed state; for engines and tests.
class ContextoMapa : public ContextoRegra {
public:
    explicit ContextoMapa(std::string estado = "dsBrowse") : estado_(std::move(estado)) {}

    void Set(std::string_view nome, Variant valor);
    void SetEstado(std::string estado) { estado_ = std::move(estado); }

    std::optional<Variant> ValorCampo(std::string_view nome) const override;
    std::string EstadoFormulario() const override { return estado_; }

private:
    struct MenorSemCaixa {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::map<std::string, Variant, MenorSemCaixa> valores_;
    std::string estado_;
};

} // namespace fw
