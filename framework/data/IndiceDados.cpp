#include "framework/data/IndiceDados.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <array>
#include <climits>

namespace fw {

OrdemLinhas::OrdemLinhas(const ArmazenamentoDados& dados, std::vector<CampoChave> campos)
    : dados_(&dados), campos_(std::move(campos)) {}

int OrdemLinhas::CompararNatural(LinhaId a, LinhaId b) const {
    if (dados_ && !dados_->OrdemNaturalPorId()) {
        auto oa = dados_->Ordinal(a), ob = dados_->Ordinal(b);
        if (oa != ob) return oa < ob ? -1 : 1;
    }
    return a < b ? -1 : (a > b ? 1 : 0);
}

int OrdemLinhas::Comparar(LinhaId a, LinhaId b) const {
    for (const auto& k : campos_) {
        int c = dados_->GetColuna(k.coluna).Comparar(a, b);
        if (c) return k.descendente ? -c : c;
    }
    return CompararNatural(a, b);
}

int OrdemLinhas::CompararChave(LinhaId a, const std::vector<Variant>& chave) const {
    std::size_t n = std::min(chave.size(), campos_.size());
    for (std::size_t i = 0; i < n; ++i) {
        int c = dados_->GetColuna(campos_[i].coluna).Comparar(a, chave[i]);
        if (c) return campos_[i].descendente ? -c : c;
    }
    return 0;
}

void OrdemLinhas::Ordenar(std::vector<LinhaId>& linhas) const {
    if (campos_.empty() && (!dados_ || dados_->OrdemNaturalPorId())) {
        // Views are gathered in id order: nothing to do unless someone passed them otherwise.
        if (!std::is_sorted(linhas.begin(), linhas.end())) std::sort(linhas.begin(), linhas.end());
        return;
    }
    if (OrdenarPorInteiros(linhas) || JuntarSequencias(linhas)) return;
    std::sort(linhas.begin(), linhas.end(), *this);
}

// A view that comes as a few ascending runs (a sorted view with rows appended in their own order) is
// merged in linear time per run instead of sorted again. False, untouched, when there are more runs.
bool OrdemLinhas::JuntarSequencias(std::vector<LinhaId>& linhas) const {
    constexpr std::size_t kMaxSequencias = 8;
    std::vector<std::size_t> inicios{0};
    for (std::size_t i = 1; i < linhas.size(); ++i) {
        if (!(*this)(linhas[i], linhas[i - 1])) continue;
        if (inicios.size() == kMaxSequencias) return false;
        inicios.push_back(i);
    }
    inicios.push_back(linhas.size());
    const auto em = [&](std::size_t i) { return linhas.begin() + static_cast<std::ptrdiff_t>(i); };
    while (inicios.size() > 2) {
        std::vector<std::size_t> juntas;
        for (std::size_t k = 0; k < inicios.size(); k += 2) {
            if (k + 2 < inicios.size())
                std::inplace_merge(em(inicios[k]), em(inicios[k + 1]), em(inicios[k + 2]), *this);
            juntas.push_back(inicios[k]);
        }
        if (juntas.back() != inicios.back()) juntas.push_back(inicios.back());
        inicios = std::move(juntas);
    }
    return true;
}

// Up to three keys that order as int64: each row's keys are copied out once and sorted together, which is
// several times faster than comparing through the columns. Null is INT64_MIN and a descending key is
// complemented, so the order is exactly Comparar's. False when the keys do not allow it.
bool OrdemLinhas::OrdenarPorInteiros(std::vector<LinhaId>& linhas) const {
    constexpr std::size_t kMaxCampos = 3;
    if (campos_.size() > kMaxCampos) return false;
    for (const auto& k : campos_)
        if (!dados_->GetColuna(k.coluna).OrdemInteira()) return false;
    struct Chave {
        std::array<std::int64_t, kMaxCampos + 1> k{};
        LinhaId id = 0;
    };
    std::vector<Chave> chaves(linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const LinhaId r = linhas[i];
        Chave& c = chaves[i];
        for (std::size_t j = 0; j < campos_.size(); ++j) {
            const Coluna& col = dados_->GetColuna(campos_[j].coluna);
            std::int64_t v = INT64_MIN;
            if (!col.Nulo(r)) {
                v = col.ValorOrdem(r);
                if (v == INT64_MIN) return false; // would tie with null
            }
            c.k[j] = campos_[j].descendente ? ~v : v;
        }
        c.k[campos_.size()] = dados_->Ordinal(r);
        c.id = r;
    }
    std::sort(chaves.begin(), chaves.end(),
              [](const Chave& a, const Chave& b) { return a.k != b.k ? a.k < b.k : a.id < b.id; });
    for (std::size_t i = 0; i < linhas.size(); ++i)
        linhas[i] = chaves[i].id;
    return true;
}

std::size_t OrdemLinhas::PosicaoInsercao(const std::vector<LinhaId>& visao, LinhaId r) const {
    return static_cast<std::size_t>(std::lower_bound(visao.begin(), visao.end(), r, *this) - visao.begin());
}

std::optional<std::size_t> OrdemLinhas::Posicao(const std::vector<LinhaId>& visao, LinhaId r) const {
    std::size_t p = PosicaoInsercao(visao, r);
    if (p < visao.size() && visao[p] == r) return p;
    return std::nullopt;
}

std::size_t OrdemLinhas::PrimeiraNaoMenor(const std::vector<LinhaId>& visao,
                                          const std::vector<Variant>& chave) const {
    auto it = std::partition_point(visao.begin(), visao.end(),
                                   [&](LinhaId r) { return CompararChave(r, chave) < 0; });
    return static_cast<std::size_t>(it - visao.begin());
}

std::vector<std::string> SepararNomesCampos(std::string_view lista) {
    std::vector<std::string> nomes;
    for (const auto& parte : StrToStrArray(lista, ";")) {
        std::string nome = Trim(parte);
        if (!nome.empty()) nomes.push_back(std::move(nome));
    }
    return nomes;
}

} // namespace fw
