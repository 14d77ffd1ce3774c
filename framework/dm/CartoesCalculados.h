#pragma once
// Cards a process computes itself for a client to show above a result grid, after the declared sums over its
// rows (ResultadoProcesso::cartoes): totals kept outside the grid, a caption naming the current key. A
// process offers them by also deriving from ComCartoesCalculados.

#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct CartaoCalculado {
    std::string nome;
    std::string titulo;
    // Exact decimal text; empty for a card that is only its caption.
    std::string valor;
    std::string cor = "black";
    // How the client shows the value (a count has no decimals).
    std::string formato = "#,##0.00";
};

class ComCartoesCalculados {
public:
    virtual ~ComCartoesCalculados() = default;
    // The cards of the result `nome` as they stand now; none for another result.
    virtual std::vector<CartaoCalculado> CartoesCalculados(std::string_view nome) const = 0;

protected:
    ComCartoesCalculados() = default;
    ComCartoesCalculados(const ComCartoesCalculados&) = default;
    ComCartoesCalculados& operator=(const ComCartoesCalculados&) = default;
};

} // namespace fw
