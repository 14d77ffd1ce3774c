#include "framework/dm/ReservaSequencia.h"

#include "framework/db/Conexao.h"

#include <algorithm>

namespace fw {

ReservaSequencia::ReservaSequencia(std::int64_t bloco) : bloco_(std::max<std::int64_t>(bloco, 1)) {}

std::int64_t ReservaSequencia::Proximo(Conexao& con, const std::string& nome) {
    auto it = sequencias_.find(nome);
    if (it == sequencias_.end()) it = sequencias_.emplace(nome, Sequencia{}).first;
    auto& s = it->second;
    if (s.proximo == s.pendentes.size()) {
        s.pendentes = con.PegarProximasSequence(nome, bloco_);
        s.proximo = 0;
        // Another session drawing at the same time may split a block (PostgreSQL): each run apart.
        for (const auto v : s.pendentes)
            GuardarFaixa(s, v, v);
    }
    return s.pendentes[s.proximo++];
}

void ReservaSequencia::GuardarFaixa(Sequencia& s, std::int64_t de, std::int64_t ate) {
    auto depois = s.faixas.upper_bound(de);
    if (depois != s.faixas.begin()) {
        auto antes = std::prev(depois);
        if (antes->second + 1 >= de) {
            antes->second = std::max(antes->second, ate);
            if (depois != s.faixas.end() && antes->second + 1 >= depois->first) {
                antes->second = std::max(antes->second, depois->second);
                s.faixas.erase(depois);
            }
            return;
        }
    }
    if (depois != s.faixas.end() && ate + 1 >= depois->first) {
        const auto fim = std::max(ate, depois->second);
        s.faixas.erase(depois);
        s.faixas.emplace(de, fim);
        return;
    }
    s.faixas.emplace(de, ate);
}

bool ReservaSequencia::FaixaPropria(std::string_view nome, std::int64_t de, std::int64_t ate) const {
    const auto it = sequencias_.find(nome);
    if (it == sequencias_.end() || de > ate) return false;
    const auto& faixas = it->second.faixas;
    auto faixa = faixas.upper_bound(de);
    if (faixa == faixas.begin()) return false;
    --faixa;
    return faixa->first <= de && ate <= faixa->second;
}

} // namespace fw
