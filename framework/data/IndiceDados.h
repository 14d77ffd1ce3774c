#pragma once
// The order of a dataset's view: key fields (each ascending or descending), then the natural order, so that
// rows with equal keys keep the order they were loaded or inserted in and every row has one place. Views
// are vectors of row ids kept sorted by it: found and updated by binary search.

#include "framework/data/ArmazenamentoDados.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct CampoChave {
    std::size_t coluna = 0;
    bool descendente = false;
};

class OrdemLinhas {
public:
    // The natural order.
    OrdemLinhas() = default;
    OrdemLinhas(const ArmazenamentoDados& dados, std::vector<CampoChave> campos);

    const std::vector<CampoChave>& Campos() const { return campos_; }

    // Key fields, then the natural order: never 0 for two different rows.
    int Comparar(LinhaId a, LinhaId b) const;
    bool operator()(LinhaId a, LinhaId b) const { return Comparar(a, b) < 0; }
    // The first chave.size() key fields of row a against values already converted to those fields' types.
    int CompararChave(LinhaId a, const std::vector<Variant>& chave) const;

    void Ordenar(std::vector<LinhaId>& linhas) const;
    // Where r goes in a view sorted by this order.
    std::size_t PosicaoInsercao(const std::vector<LinhaId>& visao, LinhaId r) const;
    // Where r is, when it is there.
    std::optional<std::size_t> Posicao(const std::vector<LinhaId>& visao, LinhaId r) const;
    // The first row whose key is not less than chave.
    std::size_t PrimeiraNaoMenor(const std::vector<LinhaId>& visao, const std::vector<Variant>& chave) const;

private:
    int CompararNatural(LinhaId a, LinhaId b) const;
    bool OrdenarPorInteiros(std::vector<LinhaId>& linhas) const;
    bool JuntarSequencias(std::vector<LinhaId>& linhas) const;

    const ArmazenamentoDados* dados_ = nullptr;
    std::vector<CampoChave> campos_;
};

// "A;B" -> {"A", "B"}, blanks around names removed, empty names dropped.
std::vector<std::string> SepararNomesCampos(std::string_view lista);

} // namespace fw
