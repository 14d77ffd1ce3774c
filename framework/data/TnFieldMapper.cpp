#include "framework/data/TnFieldMapper.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <utility>

namespace fw {

namespace {

// Maps by dataset and map type. Datasets live on one thread each, but maps of different datasets may be
// built at the same time.
struct CacheMapas {
    std::mutex mutex;
    std::map<const TnClientDataSet*, std::map<std::type_index, std::shared_ptr<void>>> mapas;

    static CacheMapas& Instancia() {
        static CacheMapas cache;
        return cache;
    }
};

} // namespace

namespace detalhe {

void* AcharMapa(const TnClientDataSet& ds, std::type_index tipo) {
    auto& cache = CacheMapas::Instancia();
    std::lock_guard trava(cache.mutex);
    const auto doDataSet = cache.mapas.find(&ds);
    if (doDataSet == cache.mapas.end()) return nullptr;
    const auto it = doDataSet->second.find(tipo);
    return it == doDataSet->second.end() ? nullptr : it->second.get();
}

void* GuardarMapa(const TnClientDataSet& ds, std::type_index tipo, std::shared_ptr<void> mapa) {
    auto& cache = CacheMapas::Instancia();
    std::lock_guard trava(cache.mutex);
    // A map another thread stored first wins; both were bound from the same fields.
    return cache.mapas[&ds].try_emplace(tipo, std::move(mapa)).first->second.get();
}

} // namespace detalhe

void MapFree(const TnClientDataSet& ds) {
    auto& cache = CacheMapas::Instancia();
    std::lock_guard trava(cache.mutex);
    cache.mapas.erase(&ds);
}

void AplicarDefinicao(TnField& campo, const TnFieldDefinicao& def) {
    if (!def.caption.empty()) campo.SetDisplayLabel(def.caption);
    if (!def.displayFormat.empty()) campo.SetDisplayFormat(def.displayFormat);
    if (!def.campoNatureza.empty()) campo.SetCampoNatureza(def.campoNatureza);
    campo.SetRequired(def.required);
    campo.SetReadOnly(def.readOnly);
    campo.SetVisible(def.visible);
}

} // namespace fw
