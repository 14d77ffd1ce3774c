#pragma once
// The selection a report or process runs on: typed parameters by name ("CodigoEmpresa",
// "DataLctoCtb_MAIORIGUAL", ...), kept in the order they were created. Names compare by ASCII case fold.

#include "framework/base/Erros.h"
#include "framework/base/Variant.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// A parameter the condition needs was not selected.
class ESelecaoFaltando : public ENError {
public:
    explicit ESelecaoFaltando(std::string parametro);
    const std::string& Parametro() const { return parametro_; }

private:
    std::string parametro_;
};

class TnSelecao {
public:
    // Creates the parameter or replaces its value.
    void SetParam(std::string_view nome, Variant valor);
    // Null when missing.
    Variant GetParam(std::string_view nome) const;
    bool TemParam(std::string_view nome) const;
    void DeletarParam(std::string_view nome);
    // Creates the parameter with valor when missing; an existing one keeps its value.
    void CriarParam(std::string_view nome, Variant valor);
    std::vector<std::pair<std::string, Variant>> GetParams() const { return params_; }
    void Limpar() { params_.clear(); }

    // "ALIAS.COL = :pSelNOME AND ..." for each name, COL being the upper-cased name without a
    // _MAIORIGUAL (>=) or _MENORIGUAL (<=) suffix; the values are appended to valores in the order of the
    // text. A name given twice is used once. Raises ESelecaoFaltando for the first name without a value
    // (missing or null) and ENError for a name or alias that is not a plain SQL identifier.
    std::string CondicaoSelecao(const std::vector<std::string>& nomes, std::string_view alias,
                                std::vector<Variant>& valores) const;

private:
    using Params = std::vector<std::pair<std::string, Variant>>;
    Params::const_iterator Achar(std::string_view nome) const;
    Params::iterator Achar(std::string_view nome);

    Params params_;
};

} // namespace fw
