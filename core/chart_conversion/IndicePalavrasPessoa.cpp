#include "core/chart_conversion/IndicePalavrasPessoa.h"

#include <algorithm>
#include <limits>

namespace vorn {
namespace {

// One key of the description: its persons, how far they have been read, what it scores and whether it is a
// term (longer than two letters).
struct ListaChaveIPP {
    const std::vector<std::size_t>* pessoas = nullptr;
    std::size_t lidas = 0;
    std::size_t peso = 0;
    bool termo = false;

    bool Acabou() const { return lidas >= pessoas->size(); }
    std::size_t Atual() const { return (*pessoas)[lidas]; }
    // Whether the person is in the list, reading on up to it (the persons are asked for in order).
    bool Contem(std::size_t pessoa) {
        lidas = static_cast<std::size_t>(
            std::lower_bound(pessoas->begin() + static_cast<std::ptrdiff_t>(lidas), pessoas->end(), pessoa) -
            pessoas->begin());
        return !Acabou() && Atual() == pessoa;
    }
};

// The description's keys, each once with the score of all its occurrences, lightest first.
std::vector<ListaChaveIPP> ListasDasChavesIPP(const std::vector<std::string>& chaves,
                                              const std::vector<const std::vector<std::size_t>*>& pessoas) {
    std::vector<ListaChaveIPP> r;
    std::vector<const std::string*> vistas;
    for (std::size_t i = 0; i < chaves.size(); ++i) {
        const auto& k = chaves[i];
        if (k.empty()) continue;
        const auto it = std::find_if(vistas.begin(), vistas.end(), [&k](const auto* v) { return *v == k; });
        if (it != vistas.end()) {
            r[static_cast<std::size_t>(it - vistas.begin())].peso += k.size();
            continue;
        }
        vistas.push_back(&k);
        r.push_back({.pessoas = pessoas[i], .peso = k.size(), .termo = k.size() > 2});
    }
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.peso < b.peso; });
    return r;
}

} // namespace

void IndicePalavrasPessoa::Adicionar(std::size_t posicao, const std::vector<std::string>& chaves) {
    for (const auto& k : chaves)
        if (!k.empty()) palavras_.emplace_back(k, posicao);
}

void IndicePalavrasPessoa::Preparar() {
    std::sort(palavras_.begin(), palavras_.end());
    pessoasDaChave_.clear();
}

void IndicePalavrasPessoa::Limpar() {
    palavras_.clear();
    pessoasDaChave_.clear();
}

const std::vector<std::size_t>& IndicePalavrasPessoa::Pessoas(const std::string& chave) {
    const auto [it, novo] = pessoasDaChave_.try_emplace(chave);
    if (!novo) return it->second;
    auto& r = it->second;
    // The word keys that begin with the key are one range of the sorted keys.
    for (auto p = std::lower_bound(palavras_.begin(), palavras_.end(), std::make_pair(chave, std::size_t{0}));
         p != palavras_.end() && p->first.compare(0, chave.size(), chave) == 0; ++p)
        r.push_back(p->second);
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

// The persons are visited in order, each once, from the lists that could still lift a total over the best
// found so far: when the lightest lists together score no more than the best, a person only they find
// cannot win (a tie goes to the earlier person), so they are only asked about the persons the others find,
// and the search ends when every list is of that kind. The result is the person the whole count would give.
std::optional<std::size_t> IndicePalavrasPessoa::Melhor(const std::vector<std::string>& chaves) {
    std::vector<const std::vector<std::size_t>*> pessoas;
    pessoas.reserve(chaves.size());
    for (const auto& k : chaves)
        pessoas.push_back(k.empty() ? nullptr : &Pessoas(k));
    auto listas = ListasDasChavesIPP(chaves, pessoas);
    const bool temTermo = std::any_of(listas.begin(), listas.end(), [](const auto& l) { return l.termo; });
    // leves[j]: what the j lightest lists score together.
    std::vector<std::size_t> leves(listas.size() + 1, 0);
    for (std::size_t j = 0; j < listas.size(); ++j)
        leves[j + 1] = leves[j] + listas[j].peso;
    std::size_t melhor = 0;
    std::optional<std::size_t> escolhida;
    std::size_t fracas = 0; // the lightest lists that cannot lift a person over the best alone
    while (fracas < listas.size()) {
        std::size_t pessoa = std::numeric_limits<std::size_t>::max();
        for (std::size_t j = fracas; j < listas.size(); ++j)
            if (!listas[j].Acabou()) pessoa = std::min(pessoa, listas[j].Atual());
        if (pessoa == std::numeric_limits<std::size_t>::max()) break;
        std::size_t soma = 0;
        bool termo = false;
        for (std::size_t j = fracas; j < listas.size(); ++j)
            if (!listas[j].Acabou() && listas[j].Atual() == pessoa) {
                soma += listas[j].peso;
                termo = termo || listas[j].termo;
                ++listas[j].lidas;
            }
        if (soma + leves[fracas] <= melhor) continue;
        for (std::size_t j = 0; j < fracas; ++j)
            if (listas[j].Contem(pessoa)) {
                soma += listas[j].peso;
                termo = termo || listas[j].termo;
            }
        if ((temTermo && !termo) || soma <= melhor) continue;
        melhor = soma;
        escolhida = pessoa;
        while (fracas < listas.size() && leves[fracas + 1] <= melhor)
            ++fracas;
    }
    return escolhida;
}

} // namespace vorn
