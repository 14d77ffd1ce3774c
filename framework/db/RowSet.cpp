/*
 * Loads a command's remaining rows into memory and finds columns by name. The load and
 * AdicionarLinha both keep each row as wide as the column list.
 */
#include "framework/db/RowSet.h"

#include "framework/db/ErroBanco.h"

#include <strings.h>

namespace fw {

std::unique_ptr<RowSet> RowSet::Carregar(Comando& cmd) {
    std::vector<ColunaInfo> colunas;
    for (std::size_t i = 0; i < cmd.QtdColunas(); ++i)
        colunas.push_back(cmd.Coluna(i));
    // The columns are taken before the first row is asked for, so a result without rows still has
    // them.
    auto rs = std::make_unique<RowSet>(std::move(colunas));
    const std::size_t n = rs->QtdColunas();
    while (cmd.Proximo()) {
        std::vector<Variant> linha;
        linha.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            linha.push_back(cmd.Valor(i));
        rs->linhas_.push_back(std::move(linha));
    }
    return rs;
}

std::optional<std::size_t> RowSet::AcharColuna(std::string_view nome) const {
    for (std::size_t i = 0; i < colunas_.size(); ++i) {
        const auto& c = colunas_[i].nome;
        // The sizes are compared first since strncasecmp sees only the given length: "COD" would
        // otherwise match "CODIGO". Of two columns with one name, the first wins.
        if (c.size() == nome.size() && strncasecmp(c.data(), nome.data(), nome.size()) == 0) return i;
    }
    return std::nullopt;
}

std::size_t RowSet::IndiceColuna(std::string_view nome) const {
    if (auto i = AcharColuna(nome)) return *i;
    throw ENError("Campo não encontrado no resultado: " + std::string(nome));
}

void RowSet::AdicionarLinha(std::vector<Variant> linha) {
    if (linha.size() != colunas_.size()) throw ENError("Linha com número de colunas diferente do resultado");
    linhas_.push_back(std::move(linha));
}

} // namespace fw
