#pragma once
// Typed access to a dataset's fields through a map struct declared by a table of names, and the copy of a
// dictionary definition into a field.
//
//   struct MapaLcto {
//       TnField* CodigoEmpresa = nullptr;
//       TnField* ValorLctoCtb = nullptr;
//       static constexpr CampoMapa<MapaLcto> kCampos[] = {
//           {"CODIGOEMPRESA", &MapaLcto::CodigoEmpresa},
//           {"VALORLCTOCTB", &MapaLcto::ValorLctoCtb},
//       };
//   };
//   const auto& m = MapearFields<MapaLcto>(ds);
//   for (ds.First(); !ds.Eof(); ds.Next()) total += m.ValorLctoCtb->AsDecimal();
//
// The members point at the dataset's fields, so they read the current row wherever the cursor goes.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/data/TnFieldDefinicao.h"

#include <concepts>
#include <memory>
#include <string_view>
#include <typeindex>

namespace fw {

template <class Mapa> struct CampoMapa {
    std::string_view nome;
    TnField* Mapa::*membro;
};

template <class Mapa>
concept MapaDeCampos = std::default_initializable<Mapa> && requires {
    { Mapa::kCampos[0].nome } -> std::convertible_to<std::string_view>;
    { Mapa::kCampos[0].membro } -> std::convertible_to<TnField * Mapa::*>;
};

namespace detalhe {
void* AcharMapa(const TnClientDataSet& ds, std::type_index tipo);
void* GuardarMapa(const TnClientDataSet& ds, std::type_index tipo, std::shared_ptr<void> mapa);
} // namespace detalhe

// The map of `ds`, bound on the first call by field name ignoring case; a name the dataset lacks stays
// nullptr. One map per dataset and map type is kept until MapFree(ds): the dataset's owner calls MapFree
// before destroying the dataset or rebuilding its fields, since the map holds pointers to them.
template <MapaDeCampos Mapa> const Mapa& MapearFields(TnClientDataSet& ds) {
    const std::type_index tipo(typeid(Mapa));
    if (void* existente = detalhe::AcharMapa(ds, tipo)) return *static_cast<const Mapa*>(existente);
    auto mapa = std::make_shared<Mapa>();
    for (const auto& campo : Mapa::kCampos)
        (*mapa).*(campo.membro) = ds.FindField(campo.nome);
    return *static_cast<const Mapa*>(detalhe::GuardarMapa(ds, tipo, std::move(mapa)));
}

// Drops every map kept for `ds`; harmless when there is none.
void MapFree(const TnClientDataSet& ds);

// Copies into the field what it can hold of the definition: caption (as DisplayLabel), required, read-only,
// visible and display format. An empty caption or display format leaves the field's own. Apply it before the
// screen's own settings, which then win.
void AplicarDefinicao(TnField& campo, const TnFieldDefinicao& def);

} // namespace fw
