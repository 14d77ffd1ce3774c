#pragma once
// The rows of a storage by the values of some of its columns, for a filter that asks each of them for one
// value (a detail filtered by its master's key): the rows holding those values come out at once instead of
// the filter being tested on every row. Built for one state of the rows; the storage's version tells when
// they changed.

#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"
#include "framework/data/ArmazenamentoDados.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace fw {

class IndiceIgualdades {
public:
    // A value as the filter compares it: numbers as exact decimals, texts by their bytes.
    using Valor = std::variant<Decimal, std::string>;

    // The key of `literal` in the column, when the filter's "=" compares them exactly as the key does (a
    // number with an integer or decimal column, a text with a text column); nullopt otherwise.
    static std::optional<Valor> ChaveDoLiteral(const Coluna& coluna, const Variant& literal);

    IndiceIgualdades(const ArmazenamentoDados& dados, std::vector<std::size_t> colunas);

    // Built over these columns of these rows as they are now.
    bool Serve(const ArmazenamentoDados& dados, const std::vector<std::size_t>& colunas) const;
    // The rows (deleted ones too) whose columns hold these values, one per column, by ascending id.
    std::span<const LinhaId> Linhas(const std::vector<Valor>& chave) const;

private:
    int CompararLinha(LinhaId r, const std::vector<Valor>& chave) const;

    const ArmazenamentoDados* dados_;
    std::uint64_t versao_;
    std::vector<std::size_t> colunas_;
    // Row r's value of the j-th column at r * colunas_.size() + j.
    std::vector<Valor> valores_;
    // The rows without a null in the columns, by their values and then by id.
    std::vector<LinhaId> ordem_;
};

} // namespace fw
