#pragma once
// A panel's items bound to a plain struct by a table of aliases, so that the unit reads its parameters as
// members after one call, the way MapearFields binds dataset fields:
//
//   struct MapParams {
//       TnpqParamItem* CodigoEmpresa = nullptr;  // the item itself: reads its current value
//       std::string ContaCtb;                     // copies of the values at the call
//       Data DataInicial;
//       static constexpr ParamMapa<MapParams> kParams[] = {
//           {"pCodigoEmpresa", &MapParams::CodigoEmpresa},
//           {"pContaCtb", &MapParams::ContaCtb},
//           {"pDataInicial", &MapParams::DataInicial},
//       };
//   };
//   const auto params = TnParamMapper::MapearParams<MapParams>(Painel());
//
// A member copies by its type: integers GetAsInt64, texts the trimmed text, Decimal GetAsDecimal, double
// its double, bool GetAsBool, Data the item's date (kept as it was when the text holds no date). Members
// named F<x> for items p<x> are written like any other: {"pTipoLocal", &T::FTipoLocal}. An alias the
// panel lacks leaves its member as it was.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnpqPowerParam.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace fw {

template <class Mapa> struct ParamMapa {
    std::string_view alias;
    std::variant<TnpqParamItem * Mapa::*, int Mapa::*, std::int64_t Mapa::*, std::string Mapa::*,
                 Decimal Mapa::*, double Mapa::*, bool Mapa::*, Data Mapa::*>
        membro;
};

template <class Mapa>
concept MapaDeParams = std::default_initializable<Mapa> && requires {
    { Mapa::kParams[0].alias } -> std::convertible_to<std::string_view>;
    {Mapa::kParams[0].membro};
};

class TnParamMapper {
public:
    template <MapaDeParams Mapa> static void MapearParams(TnpqPowerParam& painel, Mapa& destino) {
        for (const auto& entrada : Mapa::kParams) {
            auto* item = painel.EdFindFieldControl(entrada.alias);
            if (!item) continue;
            std::visit([&](auto membro) { Copiar(*item, destino.*membro); }, entrada.membro);
        }
    }

    template <MapaDeParams Mapa> static Mapa MapearParams(TnpqPowerParam& painel) {
        Mapa mapa{};
        MapearParams(painel, mapa);
        return mapa;
    }

private:
    // Out of line: one per member type.
    static void Copiar(TnpqParamItem& item, TnpqParamItem*& destino);
    static void Copiar(const TnpqParamItem& item, int& destino);
    static void Copiar(const TnpqParamItem& item, std::int64_t& destino);
    static void Copiar(const TnpqParamItem& item, std::string& destino);
    static void Copiar(const TnpqParamItem& item, Decimal& destino);
    static void Copiar(const TnpqParamItem& item, double& destino);
    static void Copiar(const TnpqParamItem& item, bool& destino);
    static void Copiar(const TnpqParamItem& item, Data& destino);
};

} // namespace fw
