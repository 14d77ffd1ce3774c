/*
 * Keeps one process-wide map, guarded by a mutex, from an interface type and folded id to a
 * type-erased factory. The header's templates store through Guardar and cast back what Achar
 * returns, which holds because key and cast use the same interface type.
 */
#include "framework/dm/ContainerDependencia.h"

#include "framework/base/Erros.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDM.h"

#include <fmt/format.h>
#include <map>
#include <mutex>

namespace fw {
namespace {

using ChaveServico = std::pair<std::type_index, std::string>;

struct FabricasServicos {
    std::mutex mutex;
    std::map<ChaveServico, std::shared_ptr<void>> porChave;

    // Built on first use, so static objects of other units can register whatever their
    // initialization order.
    static FabricasServicos& Instancia() {
        static FabricasServicos fabricas;
        return fabricas;
    }
};

} // namespace

void TContainerDependencia::Guardar(std::type_index tipo, std::string id, std::shared_ptr<void> fabrica) {
    auto& f = FabricasServicos::Instancia();
    std::lock_guard lock(f.mutex);
    f.porChave.insert_or_assign(ChaveServico{tipo, DobrarNome(id)}, std::move(fabrica));
}

std::shared_ptr<void> TContainerDependencia::Achar(std::type_index tipo, std::string_view id) {
    auto& f = FabricasServicos::Instancia();
    std::lock_guard lock(f.mutex);
    // The returned shared_ptr keeps a factory alive even if it is replaced meanwhile, and the
    // caller runs it after the lock is released.
    if (auto it = f.porChave.find(ChaveServico{tipo, DobrarNome(id)}); it != f.porChave.end())
        return it->second;
    if (id.empty()) throw ENError(fmt::format("Interface não registrada: {}", NomeTipo(tipo)));
    throw ENError(fmt::format("Interface não registrada: {} ({})", NomeTipo(tipo), id));
}

} // namespace fw
