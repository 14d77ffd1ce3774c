/*
 * Holds the conversions behind MapearParams: overload resolution picks one by the type of the
 * bound member, and it fills that member through the item's own readers.
 */
#include "framework/dm/TnParamMapper.h"

#include "framework/base/Texto.h"

namespace fw {

void TnParamMapper::Copiar(TnpqParamItem& item, TnpqParamItem*& destino) {
    // Only the address is stored, so the member follows later changes of the item and must not be
    // used once the item is gone.
    destino = &item;
}

void TnParamMapper::Copiar(const TnpqParamItem& item, int& destino) {
    destino = item.GetAsInteger();
}

void TnParamMapper::Copiar(const TnpqParamItem& item, std::int64_t& destino) {
    destino = item.GetAsInt64();
}

void TnParamMapper::Copiar(const TnpqParamItem& item, std::string& destino) {
    destino = Trim(item.GetAsString());
}

void TnParamMapper::Copiar(const TnpqParamItem& item, Decimal& destino) {
    destino = item.GetAsDecimal();
}

void TnParamMapper::Copiar(const TnpqParamItem& item, double& destino) {
    destino = item.GetAsDecimal().ToDouble();
}

void TnParamMapper::Copiar(const TnpqParamItem& item, bool& destino) {
    destino = item.GetAsBool();
}

void TnParamMapper::Copiar(const TnpqParamItem& item, Data& destino) {
    // A text without a date leaves the member as it was.
    if (auto data = item.TentarData()) destino = *data;
}

} // namespace fw
