/*
 * Reads a bank file's identity from its name alone, without opening it. The name is cut at the
 * underscores and its date checked first; a bad date refuses the name, while a bad bank, agency or
 * account only becomes 0. The company and establishment codes keep their defaults.
 */
#include "reconciliation/statement_engine/ArquivoExtratoVan.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vorn {
namespace {

bool SoDigitosVan(std::string_view t) {
    return !t.empty() &&
           std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::int64_t NumeroOuZeroVan(std::string_view t) {
    // Fifteen digits always fit in 64 bits, so stoll cannot throw here.
    if (!SoDigitosVan(t) || t.size() > 15) return 0;
    return std::stoll(std::string(t));
}

} // namespace

std::optional<TVornFileExtrato> LerNomeArquivoVan(std::string_view nome) {
    if (nome.find_first_of("/\\") != std::string_view::npos || nome.empty()) return std::nullopt;
    std::vector<std::string_view> partes;
    std::size_t inicio = 0;
    while (true) {
        const auto p = nome.find('_', inicio);
        partes.push_back(nome.substr(inicio, p == std::string_view::npos ? nome.npos : p - inicio));
        if (p == std::string_view::npos) break;
        inicio = p + 1;
    }
    // Text after the eight digits is ignored: "05032024001" still gives 5 March 2024.
    if (partes.size() != 5 || partes[4].size() < 8 || !SoDigitosVan(partes[4].substr(0, 8)))
        return std::nullopt;
    const auto d = partes[4];
    const auto data =
        fw::Data::TryMake(std::stoi(std::string(d.substr(4, 4))), std::stoi(std::string(d.substr(2, 2))),
                          std::stoi(std::string(d.substr(0, 2))));
    if (!data) return std::nullopt;
    const auto numeroInt = [](std::string_view t) {
        const auto n = NumeroOuZeroVan(t);
        // Too large a bank number becomes 0, whereas the agency below is capped at the largest
        // int.
        return n > 32767 ? 0 : static_cast<int>(n);
    };
    return TVornFileExtrato{
        .FileName = std::string(nome),
        .CNPJ = std::string(partes[0]),
        .Banco = numeroInt(partes[1]),
        .Agencia = static_cast<int>(std::min<std::int64_t>(NumeroOuZeroVan(partes[2]), 2147483647)),
        .Conta = NumeroOuZeroVan(partes[3]),
        .DataGerArq = *data};
}

} // namespace vorn
