/*
 * Keeps one process-wide registry of table migrations: a registrar adds its entry when constructed
 * and erases it by its mark when destroyed, and a lookup copies out the entries of the tables
 * asked for, all under one mutex.
 */
#include "framework/db/MigracoesTabela.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace fw {
namespace {

struct RegistroMigracoes {
    std::mutex mutex;
    std::uint64_t proxima = 1;
    std::map<std::uint64_t, MigracaoTabela> migracoes;
};

// Built at the latest inside the first registrar's constructor, so units may register in any
// static order and the registry outlives them.
RegistroMigracoes& Migracoes() {
    static RegistroMigracoes registro;
    return registro;
}

} // namespace

RegistrarMigracaoTabela::RegistrarMigracaoTabela(MigracaoTabela migracao) {
    auto& r = Migracoes();
    std::lock_guard trava(r.mutex);
    migracao.tabela = MaiusculaASCII(migracao.tabela);
    marca_ = r.proxima++;
    r.migracoes.emplace(marca_, std::move(migracao));
}

RegistrarMigracaoTabela::~RegistrarMigracaoTabela() {
    auto& r = Migracoes();
    std::lock_guard trava(r.mutex);
    r.migracoes.erase(marca_);
}

std::vector<MigracaoTabela> MigracoesDasTabelas(const std::vector<std::string>& tabelas) {
    auto& r = Migracoes();
    std::lock_guard trava(r.mutex);
    std::vector<MigracaoTabela> achadas;
    // Marks only rise, so map order is registration order.
    for (const auto& [marca, m] : r.migracoes)
        if (std::any_of(tabelas.begin(), tabelas.end(),
                        [&m = m](const std::string& t) { return MaiusculaASCII(t) == m.tabela; }))
            achadas.push_back(m);
    return achadas;
}

} // namespace fw
