#include "framework/data/IndiceDados.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <array>
#include <climits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <utility>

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
    if (JuntarSequencias(linhas) || OrdenarPorInteiros(linhas)) return;
    std::sort(linhas.begin(), linhas.end(), *this);
}

namespace {

// Merges the sorted runs [inicio, meio) and [meio, fim). A run far shorter than the other (the rows shown
// before a bulk append of many) has each of its rows placed by a binary search in the long one, so the merge
// compares about short * log(long) pairs instead of every row; the order is the same, as no two rows tie.
void JuntarDuas(std::vector<LinhaId>& linhas, std::size_t inicio, std::size_t meio, std::size_t fim,
                const OrdemLinhas& ordem) {
    const auto em = [&](std::size_t i) { return linhas.begin() + static_cast<std::ptrdiff_t>(i); };
    const std::size_t curta = std::min(meio - inicio, fim - meio);
    const std::size_t longa = std::max(meio - inicio, fim - meio);
    if (curta * 32 > longa) {
        std::inplace_merge(em(inicio), em(meio), em(fim), ordem);
        return;
    }
    std::vector<LinhaId> juntas;
    juntas.reserve(fim - inicio);
    const bool primeiraCurta = meio - inicio == curta;
    const auto curtaDe = primeiraCurta ? em(inicio) : em(meio);
    const auto curtaAte = primeiraCurta ? em(meio) : em(fim);
    auto resto = primeiraCurta ? em(meio) : em(inicio);
    const auto restoAte = primeiraCurta ? em(fim) : em(meio);
    for (auto it = curtaDe; it != curtaAte; ++it) {
        const auto ate = std::lower_bound(resto, restoAte, *it, ordem);
        juntas.insert(juntas.end(), resto, ate);
        juntas.push_back(*it);
        resto = ate;
    }
    juntas.insert(juntas.end(), resto, restoAte);
    std::copy(juntas.begin(), juntas.end(), em(inicio));
}

// One key column's order of two rows, as Coluna::Comparar gives it; a column that orders as int64 is read
// in place.
int CompararNaColuna(const Coluna& col, bool inteira, LinhaId a, LinhaId b) {
    if (!inteira) return col.Comparar(a, b);
    const bool na = col.Nulo(a), nb = col.Nulo(b);
    if (na || nb) return static_cast<int>(nb) - static_cast<int>(na);
    const auto va = col.ValorOrdem(a), vb = col.ValorOrdem(b);
    return va < vb ? -1 : (vb < va ? 1 : 0);
}

// A text key column's order of two rows, as Coluna::Comparar gives it. The pairs come in ascending rows, so
// the second row's text is kept for the next pair, which mostly starts with it: one read a row, not two.
class OrdemTexto {
public:
    explicit OrdemTexto(const Coluna& col) : col_(col) {}
    int operator()(LinhaId a, LinhaId b) {
        const bool na = col_.Nulo(a), nb = col_.Nulo(b);
        if (na || nb) return static_cast<int>(nb) - static_cast<int>(na);
        const std::string_view ta = a == lida_ ? texto_ : col_.LerTexto(a);
        lida_ = b;
        texto_ = col_.LerTexto(b);
        const int c = ta.compare(texto_);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

private:
    const Coluna& col_;
    LinhaId lida_ = kSemLinha;
    std::string_view texto_;
};

// Where linhas[i] comes before linhas[i - 1] by `campos`, then `natural`, in ascending i; nullopt once
// there are `limite` such places. Key by key rather than pair by pair: each key column is read only for the
// pairs that tie on the keys before it, in one tight loop, so a view whose neighbours tie on every key (a
// subtree appended under its node) costs a few loads a key per pair instead of a full comparison.
std::optional<std::vector<std::size_t>> QuebrasDeOrdem(const std::vector<LinhaId>& linhas,
                                                       const ArmazenamentoDados& dados,
                                                       const std::vector<CampoChave>& campos,
                                                       std::size_t limite) {
    std::vector<std::size_t> quebras;
    // Pairs not yet told apart, by the index of their second row.
    std::vector<std::uint32_t> empatadas(linhas.size() > 1 ? linhas.size() - 1 : 0);
    std::iota(empatadas.begin(), empatadas.end(), 1U);
    const auto filtrar = [&](auto comparar) {
        std::size_t fica = 0;
        for (const std::uint32_t i : empatadas) {
            const int c = comparar(linhas[i - 1], linhas[i]);
            if (c == 0) {
                empatadas[fica++] = i;
            } else if (c > 0) {
                if (quebras.size() + 1 == limite) return false;
                quebras.push_back(i);
            }
        }
        empatadas.resize(fica);
        return true;
    };
    for (const auto& k : campos) {
        if (empatadas.empty()) break;
        const Coluna& col = dados.GetColuna(k.coluna);
        const bool inteira = col.OrdemInteira();
        const int sinal = k.descendente ? -1 : 1;
        const bool poucasQuebras =
            col.Forma() == FormaColuna::Texto
                ? filtrar([&, ordem = OrdemTexto(col)](LinhaId a, LinhaId b) mutable {
                      return sinal * ordem(a, b);
                  })
                : filtrar([&](LinhaId a, LinhaId b) { return sinal * CompararNaColuna(col, inteira, a, b); });
        if (!poucasQuebras) return std::nullopt;
    }
    const bool porId = dados.OrdemNaturalPorId();
    const auto natural = [&](LinhaId a, LinhaId b) {
        if (!porId) {
            const auto oa = dados.Ordinal(a), ob = dados.Ordinal(b);
            if (oa != ob) return oa < ob ? -1 : 1;
        }
        return a < b ? -1 : (a > b ? 1 : 0);
    };
    if (!filtrar(natural)) return std::nullopt;
    std::sort(quebras.begin(), quebras.end());
    return quebras;
}

} // namespace

// A view that comes as a few ascending runs (a sorted view with rows appended in their own order) is
// merged in linear time per run instead of sorted again. False, untouched, when there are more runs.
bool OrdemLinhas::JuntarSequencias(std::vector<LinhaId>& linhas) const {
    constexpr std::size_t kMaxSequencias = 8;
    const auto quebras = QuebrasDeOrdem(linhas, *dados_, campos_, kMaxSequencias);
    if (!quebras) return false;
    std::vector<std::size_t> inicios{0};
    inicios.insert(inicios.end(), quebras->begin(), quebras->end());
    inicios.push_back(linhas.size());
    while (inicios.size() > 2) {
        std::vector<std::size_t> juntas;
        for (std::size_t k = 0; k < inicios.size(); k += 2) {
            if (k + 2 < inicios.size()) JuntarDuas(linhas, inicios[k], inicios[k + 1], inicios[k + 2], *this);
            juntas.push_back(inicios[k]);
        }
        if (juntas.back() != inicios.back()) juntas.push_back(inicios.back());
        inicios = std::move(juntas);
    }
    return true;
}

namespace {

// More keys than this take the comparator path.
constexpr std::size_t kMaxCamposInteiros = 7;

bool OrdenaComoInteiros(const Coluna& col) {
    return col.OrdemInteira() || col.Forma() == FormaColuna::Texto;
}

// Each row's text as its rank among the distinct texts of `linhas`, in Coluna::Comparar's byte order; null
// INT64_MIN, below every rank. The distinct texts are sorted once instead of compared per comparison.
std::vector<std::int64_t> PostosTexto(const Coluna& col, const std::vector<LinhaId>& linhas) {
    std::unordered_map<std::string_view, std::uint32_t> indices;
    std::vector<std::string_view> distintos;
    std::vector<std::uint32_t> deLinha(linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (col.Nulo(linhas[i])) continue;
        const auto [it, nova] =
            indices.try_emplace(col.LerTexto(linhas[i]), static_cast<std::uint32_t>(distintos.size()));
        if (nova) distintos.push_back(it->first);
        deLinha[i] = it->second;
    }
    std::vector<std::uint32_t> ordem(distintos.size());
    std::iota(ordem.begin(), ordem.end(), 0U);
    std::sort(ordem.begin(), ordem.end(),
              [&](std::uint32_t a, std::uint32_t b) { return distintos[a] < distintos[b]; });
    std::vector<std::int64_t> posto(distintos.size());
    for (std::size_t p = 0; p < ordem.size(); ++p)
        posto[ordem[p]] = static_cast<std::int64_t>(p);
    std::vector<std::int64_t> r(linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i)
        r[i] = col.Nulo(linhas[i]) ? INT64_MIN : posto[deLinha[i]];
    return r;
}

// Each row's value as an int64 that orders as the column does; nullopt when a value would tie with null.
std::optional<std::vector<std::int64_t>> ValoresOrdem(const Coluna& col, const std::vector<LinhaId>& linhas) {
    if (col.Forma() == FormaColuna::Texto) return PostosTexto(col, linhas);
    std::vector<std::int64_t> r(linhas.size(), INT64_MIN);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        if (col.Nulo(linhas[i])) continue;
        r[i] = col.ValorOrdem(linhas[i]);
        if (r[i] == INT64_MIN) return std::nullopt;
    }
    return r;
}

template <std::size_t N>
void OrdenarChaves(std::vector<LinhaId>& linhas, const std::vector<std::vector<std::int64_t>>& valores,
                   const ArmazenamentoDados& dados) {
    struct Chave {
        std::array<std::int64_t, N + 1> k{};
        LinhaId id = 0;
    };
    std::vector<Chave> chaves(linhas.size());
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        Chave& c = chaves[i];
        for (std::size_t j = 0; j < N; ++j)
            c.k[j] = valores[j][i];
        c.k[N] = dados.Ordinal(linhas[i]);
        c.id = linhas[i];
    }
    // A merge sort: views often come as long sorted runs (rows appended group by group), on which the
    // quicksort fell back to its heap sort.
    std::stable_sort(chaves.begin(), chaves.end(), [](const Chave& a, const Chave& b) {
        for (std::size_t j = 0; j <= N; ++j)
            if (a.k[j] != b.k[j]) return a.k[j] < b.k[j];
        return a.id < b.id;
    });
    for (std::size_t i = 0; i < linhas.size(); ++i)
        linhas[i] = chaves[i].id;
}

template <std::size_t... N>
void OrdenarChavesDe(std::size_t campos, std::vector<LinhaId>& linhas,
                     const std::vector<std::vector<std::int64_t>>& valores, const ArmazenamentoDados& dados,
                     std::index_sequence<N...>) {
    (void)((campos == N && (OrdenarChaves<N>(linhas, valores, dados), true)) || ...);
}

} // namespace

// Keys that order as int64 (integers, dates, decimals at a fixed scale that all fit, texts by their rank):
// each row's keys are taken out once and sorted together, several times faster than comparing through the
// columns. Null is INT64_MIN and a descending key is complemented, so the order is exactly Comparar's.
// False, untouched, when the keys do not allow it.
bool OrdemLinhas::OrdenarPorInteiros(std::vector<LinhaId>& linhas) const {
    if (campos_.size() > kMaxCamposInteiros) return false;
    for (const auto& k : campos_)
        if (!OrdenaComoInteiros(dados_->GetColuna(k.coluna))) return false;
    std::vector<std::vector<std::int64_t>> valores;
    for (const auto& k : campos_) {
        auto v = ValoresOrdem(dados_->GetColuna(k.coluna), linhas);
        if (!v) return false;
        if (k.descendente)
            for (auto& x : *v)
                x = ~x;
        valores.push_back(std::move(*v));
    }
    OrdenarChavesDe(campos_.size(), linhas, valores, *dados_,
                    std::make_index_sequence<kMaxCamposInteiros + 1>{});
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
