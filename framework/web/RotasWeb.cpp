/*
 * Keeps the program's single table of web routes and finds the one that serves a method and path.
 * Registrars add and remove entries; a lookup compares paths segment by segment and returns a
 * copy. One mutex guards the table during each of these calls.
 */
#include "framework/web/RotasWeb.h"

#include "framework/web/SessoesWeb.h"

#include <mutex>

namespace fw::web {
namespace {

struct TabelaRotas {
    std::mutex mutex;
    std::vector<RotaWeb> rotas;
};

// Built on first use, so a static registrar in another unit can run before this unit's statics; it
// is also destroyed after the static registrars that used it.
TabelaRotas& Tabela() {
    static TabelaRotas tabela;
    return tabela;
}

std::vector<std::string_view> Segmentos(std::string_view caminho) {
    std::vector<std::string_view> segmentos;
    std::size_t inicio = caminho.starts_with('/') ? 1 : 0;
    // The <= lets a trailing slash give a last empty segment: "/api/jobs" yields api and jobs,
    // "/api/jobs/" yields api, jobs and an empty one.
    while (inicio <= caminho.size()) {
        const auto fim = std::min(caminho.find('/', inicio), caminho.size());
        segmentos.push_back(caminho.substr(inicio, fim - inicio));
        inicio = fim + 1;
    }
    return segmentos;
}

bool EhCaptura(std::string_view segmento) {
    return segmento.size() >= 2 && segmento.front() == '{' && segmento.back() == '}';
}

std::optional<std::vector<std::string>> Casar(std::string_view padrao, std::string_view caminho) {
    const auto p = Segmentos(padrao);
    const auto c = Segmentos(caminho);
    if (p.size() != c.size()) return std::nullopt;
    std::vector<std::string> partes;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (EhCaptura(p[i])) {
            // An empty segment fills no capture, so "/api/jobs/" does not match "/api/jobs/{id}".
            if (c[i].empty()) return std::nullopt;
            partes.emplace_back(c[i]);
        } else if (p[i] != c[i]) {
            return std::nullopt;
        }
    }
    return partes;
}

} // namespace

SessaoWeb& ContextoWeb::GetSessaoWeb() const {
    if (!sessaoWeb) throw EWeb(401, "Sessão não iniciada");
    return *sessaoWeb;
}

Sessao& ContextoWeb::GetSessao() const {
    if (!sessao) throw EWeb(401, "Sessão não iniciada");
    return *sessao;
}

void RegistrarRotaWeb(RotaWeb rota) {
    auto& t = Tabela();
    std::lock_guard trava(t.mutex);
    for (auto& r : t.rotas)
        if (r.metodo == rota.metodo && r.padrao == rota.padrao) {
            r = std::move(rota);
            return;
        }
    t.rotas.push_back(std::move(rota));
}

void RemoverRotaWeb(std::string_view metodo, std::string_view padrao) {
    auto& t = Tabela();
    std::lock_guard trava(t.mutex);
    std::erase_if(t.rotas, [&](const RotaWeb& r) { return r.metodo == metodo && r.padrao == padrao; });
}

std::optional<RotaEncontrada> AcharRotaWeb(std::string_view metodo, std::string_view caminho,
                                           bool* caminhoExiste) {
    auto& t = Tabela();
    std::lock_guard trava(t.mutex);
    if (caminhoExiste) *caminhoExiste = false;
    // Literal segments win over captures: "/api/jobs/files" before "/api/jobs/{id}".
    std::optional<RotaEncontrada> melhor;
    int melhorLiterais = -1;
    for (const auto& r : t.rotas) {
        auto partes = Casar(r.padrao, caminho);
        if (!partes) continue;
        if (caminhoExiste) *caminhoExiste = true;
        if (r.metodo != metodo) continue;
        // For "/api/jobs/files", the literal pattern scores 3 - 0 = 3 and "/api/jobs/{id}" scores
        // 3 - 1 = 2. On equal scores the route earlier in the table stays.
        const int literais = static_cast<int>(Segmentos(r.padrao).size() - partes->size());
        if (literais > melhorLiterais) {
            // The route is copied under the lock, so the result stays valid if the table changes
            // later.
            melhor = RotaEncontrada{r, std::move(*partes)};
            melhorLiterais = literais;
        }
    }
    return melhor;
}

// The initialisers copy method and pattern before the body moves rota away; the destructor needs
// them.
RegistrarRota::RegistrarRota(RotaWeb rota) : metodo_(rota.metodo), padrao_(rota.padrao) {
    RegistrarRotaWeb(std::move(rota));
}

RegistrarRota::~RegistrarRota() {
    RemoverRotaWeb(metodo_, padrao_);
}

} // namespace fw::web
