/*
 * Finds the rows whose columns equal a set of values without scanning the store. The constructor
 * copies the column values into one flat array and sorts the row ids by them; Linhas then finds
 * the matching range by binary search. The index is a snapshot, so Serve must confirm that it
 * still fits the store before it is used.
 */
#include "framework/data/IndiceIgualdades.h"

#include <algorithm>

namespace fw {

namespace {

bool EhTipoInteiroIndice(TipoCampo t) {
    return t == TipoCampo::Smallint || t == TipoCampo::Integer || t == TipoCampo::Largeint;
}

bool EhNumeroExatoIndice(const Variant& v) {
    return v.Tipo() == TipoValor::Int || v.Tipo() == TipoValor::Int64 || v.Tipo() == TipoValor::Decimal;
}

// A double column is left out: the filter reads its values through a conversion that may refuse them.
bool ColunaNumericaIndice(const Coluna& c) {
    return (c.Forma() == FormaColuna::Inteiro && EhTipoInteiroIndice(c.Tipo())) ||
           (c.Forma() == FormaColuna::Decimal && EhTipoDecimal(c.Tipo()));
}

bool ColunaTextoIndice(const Coluna& c) {
    return c.Forma() == FormaColuna::Texto && EhTipoTexto(c.Tipo());
}

IndiceIgualdades::Valor ValorDaLinhaIndice(const Coluna& c, LinhaId r) {
    if (ColunaTextoIndice(c)) return std::string(c.LerTexto(r));
    return c.LerDecimal(r);
}

} // namespace

// Gives a key only when column and literal are of the same kind. A number against a text column
// gets none, because the filter reads the text as a number there, which a byte comparison cannot
// reproduce.
std::optional<IndiceIgualdades::Valor> IndiceIgualdades::ChaveDoLiteral(const Coluna& coluna,
                                                                        const Variant& literal) {
    if (ColunaNumericaIndice(coluna) && EhNumeroExatoIndice(literal)) return literal.AsDecimal();
    if (ColunaTextoIndice(coluna))
        if (const auto* texto = literal.Get<std::string>()) return *texto;
    return std::nullopt;
}

IndiceIgualdades::IndiceIgualdades(const ArmazenamentoDados& dados, std::vector<std::size_t> colunas)
    : dados_(&dados), versao_(dados.Versao()), colunas_(std::move(colunas)) {
    const std::size_t k = colunas_.size();
    const LinhaId qtd = dados.QtdLinhas();
    valores_.reserve(static_cast<std::size_t>(qtd) * k);
    ordem_.reserve(qtd);
    for (LinhaId r = 0; r < qtd; ++r) {
        bool nulo = false;
        for (const auto c : colunas_) {
            const Coluna& coluna = dados.GetColuna(c);
            nulo = nulo || coluna.Nulo(r);
            // A null still takes a slot, so row r's values stay at r * k: with two columns, row 3
            // is at 6 and 7.
            valores_.push_back(coluna.Nulo(r) ? Valor() : ValorDaLinhaIndice(coluna, r));
        }
        // A null equals nothing in a filter.
        if (!nulo) ordem_.push_back(r);
    }
    const auto menor = [this, k](LinhaId a, LinhaId b) {
        for (std::size_t j = 0; j < k; ++j) {
            const auto& va = valores_[a * k + j];
            const auto& vb = valores_[b * k + j];
            if (va < vb) return true;
            if (vb < va) return false;
        }
        // Equal keys fall back to the id, so Linhas gives its rows in ascending id.
        return a < b;
    };
    std::sort(ordem_.begin(), ordem_.end(), menor);
}

// Column order matters: an index on {1, 2} does not serve {2, 1}.
bool IndiceIgualdades::Serve(const ArmazenamentoDados& dados, const std::vector<std::size_t>& colunas) const {
    return dados_ == &dados && versao_ == dados.Versao() && colunas_ == colunas;
}

// The key needs one value per column, in the order of colunas_.
int IndiceIgualdades::CompararLinha(LinhaId r, const std::vector<Valor>& chave) const {
    const std::size_t k = colunas_.size();
    for (std::size_t j = 0; j < k; ++j) {
        const auto& v = valores_[r * k + j];
        if (v < chave[j]) return -1;
        if (chave[j] < v) return 1;
    }
    return 0;
}

// For keys 5, 7, 7, 9, looking up 7 gives positions 1 to 3, end excluded; looking up 8 gives 3 and
// 3, an empty span. The span points into ordem_, so it must not outlive the index.
std::span<const LinhaId> IndiceIgualdades::Linhas(const std::vector<Valor>& chave) const {
    const auto inicio = std::partition_point(ordem_.begin(), ordem_.end(),
                                             [&](LinhaId r) { return CompararLinha(r, chave) < 0; });
    // Starts at inicio because equal rows come first only from there on.
    const auto fim =
        std::partition_point(inicio, ordem_.end(), [&](LinhaId r) { return CompararLinha(r, chave) == 0; });
    return {inicio, fim};
}

} // namespace fw
