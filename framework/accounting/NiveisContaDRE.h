#pragma once
// The levels of a statement plan's lines in its tree. A line's parent is the result line whose calculation
// items name it (the first such line in classification order); a line no item names sits under the
// nearest line whose classification is above its own. Lines with no parent are level 1.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fw {

struct LinhaNivelDRE {
    std::int64_t conta = 0;
    std::string classificacao;
};

// A calculation item: the result line `conta` takes the line `contaCalculo`.
struct ItemNivelDRE {
    std::int64_t conta = 0;
    std::int64_t contaCalculo = 0;
};

struct NivelContaDRE {
    int nivel = 1;
    // The parent's level; 0 at the top.
    int nivelSuperior = 0;
    // The parent's classification; empty at the top.
    std::string classificacaoPai;
};

// Keyed by line. A chain of items that comes back to a line ends there: that line is put at the top.
std::map<std::int64_t, NivelContaDRE> GerarNiveisContaDRE(const std::vector<LinhaNivelDRE>& linhas,
                                                          const std::vector<ItemNivelDRE>& itens);

// The classification an analytic line takes in the tree: one more segment, "1" laid out as the mask's
// segment after its own ("9999" gives "0001"; "001" when the mask has no such segment).
std::string ClassificacaoAnaliticaDRE(const std::string& mascara, const std::string& classificacao);

} // namespace fw
