#include "framework/accounting/VersoesEmpresa.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace fw::versoes_empresa {
namespace {

// A registry of counters: sessions run on several threads at once in web mode.
struct Registro {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::uint64_t, std::less<>> versoes;
};

Registro& Instancia() {
    static Registro registro;
    return registro;
}

} // namespace

std::uint64_t Versao(std::string_view tabela, int empresa) {
    auto& r = Instancia();
    const std::lock_guard trava(r.mutex);
    const auto it = r.versoes.find(std::pair{std::string(tabela), empresa});
    return it == r.versoes.end() ? 0 : it->second;
}

void Alterada(std::string_view tabela, int empresa) {
    auto& r = Instancia();
    const std::lock_guard trava(r.mutex);
    ++r.versoes[std::pair{std::string(tabela), empresa}];
}

} // namespace fw::versoes_empresa
