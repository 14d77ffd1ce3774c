#pragma once
// Name=value texts a session shares among its screens and jobs. Names compare by ASCII case fold; the
// spelling first stored is kept. Setting "" removes the entry, so modules store " " for an empty value.
// A line break in a name or value, or "=" in a name, is refused: it would read back from Texto() as
// another entry.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

class Globais {
public:
    // Raises ENError for a name or value Texto() could not give back unchanged.
    void Gravar(std::string_view nome, std::string_view valor);
    // Why the entry cannot be stored; empty when it can.
    static std::string Recusa(std::string_view nome, std::string_view valor);
    // "" when missing.
    std::string Ler(std::string_view nome) const;
    bool Existe(std::string_view nome) const;
    void Limpar() { valores_.clear(); }
    std::size_t Quantidade() const { return valores_.size(); }

    // Each typed reader gives padrao when the entry is missing or does not read as the type.
    // "yyyy-mm-dd" or "dd/mm/yyyy".
    Data LerData(std::string_view nome, Data padrao = {}) const;
    std::int64_t LerInteiro(std::string_view nome, std::int64_t padrao = 0) const;
    // "1234.56", "1234,56" or "1.234,56".
    Decimal LerDecimal(std::string_view nome, const Decimal& padrao = {}) const;
    // "1"/"0", "S"/"N", "Sim"/"Não", "True"/"False" (any case).
    bool LerBool(std::string_view nome, bool padrao = false) const;

    // One "nome=valor" line per entry, in the order they were first stored.
    std::string Texto() const;

private:
    using Entradas = std::vector<std::pair<std::string, std::string>>;
    Entradas::const_iterator Achar(std::string_view nome) const;

    Entradas valores_;
};

} // namespace fw
