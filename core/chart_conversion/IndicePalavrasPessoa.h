#pragma once
// The person whose name a description names best, word by word: each word key of the description scores its
// length for every person with a word key that begins with it, and the highest total wins, the earlier
// person on a tie. When the description has a key longer than two letters, only the persons one of those
// keys found take part. The persons are numbered by their position in the group's order.

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vorn {

class IndicePalavrasPessoa {
public:
    // The word keys of the person at `posicao` (empty keys are left out); then Preparar before any search.
    void Adicionar(std::size_t posicao, const std::vector<std::string>& chaves);
    void Preparar();
    void Limpar();

    // The best person's position for the description's word keys; nothing when no person scores.
    std::optional<std::size_t> Melhor(const std::vector<std::string>& chaves);

private:
    const std::vector<std::size_t>& Pessoas(const std::string& chave);

    // Every word key with its person's position, sorted; per key searched, the positions of the persons
    // with a word beginning with it, ascending (kept for the next description with the same word).
    std::vector<std::pair<std::string, std::size_t>> palavras_;
    std::unordered_map<std::string, std::vector<std::size_t>> pessoasDaChave_;
};

} // namespace vorn
