#pragma once
// Values of database sequences drawn in blocks for one bulk writer: one draw for a block of rows instead of
// one per row. A value handed out is never handed again; the values of a block left unused stay unused (a
// gap, as a rolled back draw leaves).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class Conexao;

class ReservaSequencia {
public:
    // `bloco`: how many values one draw takes (at least 1).
    explicit ReservaSequencia(std::int64_t bloco);

    std::int64_t Bloco() const { return bloco_; }
    // The next value of the sequence `nome` (its full name), drawn with the next block when the current one
    // is used up.
    std::int64_t Proximo(Conexao& con, const std::string& nome);
    // Whether every value from `de` to `ate` came from this reserve's draws: no other writer was handed a
    // value between them.
    bool FaixaPropria(std::string_view nome, std::int64_t de, std::int64_t ate) const;

private:
    struct Sequencia {
        std::vector<std::int64_t> pendentes;
        std::size_t proximo = 0;
        // The values drawn, as runs of consecutive values: first -> last.
        std::map<std::int64_t, std::int64_t> faixas;
    };
    static void GuardarFaixa(Sequencia& s, std::int64_t de, std::int64_t ate);

    std::int64_t bloco_;
    std::map<std::string, Sequencia, std::less<>> sequencias_;
};

} // namespace fw
