#pragma once
// A valid ECD file changed the ways a file goes wrong: a line lost, a line twice, two lines swapped, a field
// replaced by a hostile value, the file cut anywhere. Odd draws put the counts right afterwards, so that the
// change reaches the reader past the file's own counts.

#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace vorn::ecd {

inline std::string MutarArquivoECD(const std::string& arquivo, std::mt19937& sorteio, int n) {
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < arquivo.size();) {
        auto fim = arquivo.find('\n', i);
        if (fim == std::string::npos) fim = arquivo.size() - 1;
        linhas.push_back(arquivo.substr(i, fim - i + 1));
        i = fim + 1;
    }
    const auto ate = [&](std::size_t m) {
        return std::uniform_int_distribution<std::size_t>(0, m - 1)(sorteio);
    };
    const std::string lixo[] = {
        "",     "|", "-1",   "99999999999999999999", "31022024", "1,2,3", "\xff\xfe", "D", "C",
        "I200", "0", "9.99", std::string(300, 'x')};
    std::string texto;
    switch (ate(5)) {
    case 0: // a line lost
        linhas.erase(linhas.begin() + static_cast<std::ptrdiff_t>(ate(linhas.size())));
        break;
    case 1: { // a line twice
        const auto i = ate(linhas.size());
        linhas.insert(linhas.begin() + static_cast<std::ptrdiff_t>(i), linhas[i]);
        break;
    }
    case 2: // two lines swapped
        std::swap(linhas[ate(linhas.size())], linhas[ate(linhas.size())]);
        break;
    case 3: { // a field replaced
        auto& linha = linhas[ate(linhas.size())];
        std::vector<std::size_t> barras;
        for (std::size_t p = 0; p < linha.size(); ++p)
            if (linha[p] == '|') barras.push_back(p);
        if (barras.size() >= 2) {
            const auto b = ate(barras.size() - 1);
            linha.replace(barras[b] + 1, barras[b + 1] - barras[b] - 1, lixo[ate(std::size(lixo))]);
        }
        break;
    }
    default: // cut anywhere
        for (const auto& l : linhas)
            texto += l;
        return texto.substr(0, ate(texto.size()));
    }
    for (const auto& l : linhas)
        texto += l;
    return n % 2 == 1 ? CompletarArquivoECD(texto) : texto;
}

} // namespace vorn::ecd
