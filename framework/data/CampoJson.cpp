/*
 * Turns a field's value into JSON, giving decimals as text so that they keep their exact digits,
 * and leaving the remaining kinds to VariantParaJson.
 */
#include "framework/data/CampoJson.h"

#include "framework/base/Json.h"

namespace fw {

nlohmann::json CampoParaJson(const TnField& campo) {
    const auto valor = campo.Value();
    const bool decimal = EhTipoDecimal(campo.Tipo());
    switch (valor.Tipo()) {
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
    case TipoValor::Double:
        if (decimal) {
            const auto d = valor.AsDecimal();
            // At scale 2, 1234.5 becomes "1234.50"; a negative scale keeps the value's own places.
            return campo.Escala() >= 0 ? d.Rescale(campo.Escala()).ToString() : d.ToString();
        }
        if (valor.Tipo() == TipoValor::Decimal) return valor.AsDecimal().ToString();
        return VariantParaJson(valor);
    default:
        return VariantParaJson(valor);
    }
}

} // namespace fw
