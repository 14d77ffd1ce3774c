/*
 * Keeps a process-wide list of named fillers, which RegistrarDadosReferencia objects join when
 * constructed and leave when destroyed, and runs them in name order against a connection. The
 * mutex guards the list only, not the fillers' work.
 */
#include "framework/dm/DadosReferencia.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace fw {
namespace {

struct TabelaDadosReferencia {
    std::mutex mutex;
    std::vector<std::pair<std::string, PreenchedorDadosReferencia>> preenchedores;
};

TabelaDadosReferencia& TabelaReferencia() {
    static TabelaDadosReferencia tabela;
    return tabela;
}

} // namespace

int PreencherDadosReferencia(Conexao& con) {
    auto& t = TabelaReferencia();
    std::vector<std::pair<std::string, PreenchedorDadosReferencia>> preenchedores;
    {
        // Copying the list lets the fillers run without holding the lock.
        std::lock_guard trava(t.mutex);
        preenchedores = t.preenchedores;
    }
    std::stable_sort(preenchedores.begin(), preenchedores.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [nome, preencher] : preenchedores) {
        // An exception from one filler ends the loop: those before it stay committed and those
        // after it do not run.
        Transacao transacao(con);
        preencher(con);
        transacao.Confirmar();
    }
    return static_cast<int>(preenchedores.size());
}

RegistrarDadosReferencia::RegistrarDadosReferencia(std::string nome, PreenchedorDadosReferencia preencher)
    : nome_(nome) {
    auto& t = TabelaReferencia();
    std::lock_guard trava(t.mutex);
    // Registering a name again replaces its filler, so a name runs once.
    std::erase_if(t.preenchedores, [&](const auto& p) { return p.first == nome_; });
    t.preenchedores.emplace_back(std::move(nome), std::move(preencher));
}

RegistrarDadosReferencia::~RegistrarDadosReferencia() {
    auto& t = TabelaReferencia();
    std::lock_guard trava(t.mutex);
    std::erase_if(t.preenchedores, [&](const auto& p) { return p.first == nome_; });
}

} // namespace fw
