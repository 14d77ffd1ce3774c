#pragma once
// The group chart a consolidated balance run works on, read once per run and shared by every entry: the
// accounts in classification order, found by code or classification, each with its nearest ancestor.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorn {

struct TContaPlanoGrupo {
    std::int64_t Codigo = 0;
    std::string Classif;
    std::string Descr;
    int Tipo = 0; // 1 synthetic, 2 analytic
    // The nearest ancestor the chart has (-1: none) and the number of levels.
    int Pai = -1;
    int Niveis = 0;
};

class TPlanoGrupo {
public:
    // The accounts in classification order.
    explicit TPlanoGrupo(std::vector<TContaPlanoGrupo> contas);

    const std::vector<TContaPlanoGrupo>& Contas() const { return contas_; }
    // -1 when the chart has no such account.
    int IndiceConta(std::int64_t codigo) const;
    int IndiceClassif(const std::string& classif) const;
    // Deepest accounts first: each account comes before its ancestors.
    const std::vector<int>& DeBaixoParaCima() const { return deBaixoParaCima_; }

private:
    std::vector<TContaPlanoGrupo> contas_;
    std::unordered_map<std::int64_t, int> porCodigo_;
    std::unordered_map<std::string, int> porClassif_;
    std::vector<int> deBaixoParaCima_;
};

} // namespace vorn
