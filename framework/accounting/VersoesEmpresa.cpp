/*
 * Holds one counter per table and company for the whole process, behind a mutex, and the cached
 * date lists that depend on it. Alterada moves a counter; Carregar returns its stored list while
 * the counter still matches and otherwise runs the query again.
 */
#include "framework/accounting/VersoesEmpresa.h"

#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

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

namespace fw {

const std::vector<Data>& DatasOpcaoEmpresa::Carregar(Conexao& con, int empresa) {
    // The counter is read before the query. A change arriving during the read leaves the list
    // tagged with the older number, so the next call reads again; read afterwards, it could mark
    // old rows as current.
    const auto versao = versoes_empresa::Versao(tabela_, empresa);
    if (auto it = empresas_.find(empresa); it != empresas_.end() && it->second.versao == versao)
        return it->second.datas;
    const auto rs = ExecutarSQL(con, sql_, {empresa});
    Empresa lida{.versao = versao};
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        lida.datas.push_back(rs->Valor(i, 0).AsData());
    // The reference points into the cache: a reread of this company or Limpar ends the use of its
    // contents.
    return (empresas_[empresa] = std::move(lida)).datas;
}

} // namespace fw
