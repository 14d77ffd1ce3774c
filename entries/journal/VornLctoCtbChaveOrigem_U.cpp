/*
 * Builds a short display text for the document an entry came from by cutting its key at fixed
 * positions. TextoChaveOrigem picks a formatter by origin code; the formatters take pieces through
 * the 1-based helpers, turn digits into plain numbers and find names in small constant tables.
 * Nothing is kept between calls. A kind the tables do not hold gives an empty text, except in
 * treasury keys, where it becomes "Outros".
 */
#include "entries/journal/VornLctoCtbChaveOrigem_U.h"

#include "framework/base/Texto.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace vorn {
namespace {

// The n characters from the 1-based position, clamped to the key as the origin modules expect.
std::string_view TrechoChaveOrigem(std::string_view s, std::size_t posicao, std::size_t n) {
    // Position 0 would wrap in the subtraction below and a start beyond the end would make substr
    // throw, so both give an empty piece: position 7 of a 5-character key is empty.
    if (posicao < 1 || posicao > s.size()) return {};
    return s.substr(posicao - 1, n);
}

std::string_view TrechoAteFimChaveOrigem(std::string_view s, std::size_t posicao) {
    return TrechoChaveOrigem(s, posicao, std::string_view::npos);
}

// A piece that is not a whole number counts as 0; written back without leading zeros.
std::int64_t NumeroChaveOrigem(std::string_view s) {
    std::int64_t n = 0;
    const auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole piece must parse: "0000123" gives 123, while "12A", a leading space, an empty
    // piece or a number too big for 64 bits gives 0.
    if (s.empty() || erro != std::errc() || fim != s.data() + s.size()) return 0;
    return n;
}

std::string NumeroTextoChaveOrigem(std::string_view s) {
    return std::to_string(NumeroChaveOrigem(s));
}

// An empty result means not found, so no text in a table may itself be empty.
template <std::size_t N>
std::string_view
ProcurarChaveOrigem(const std::array<std::pair<std::string_view, std::string_view>, N>& tabela,
                    std::string_view codigo) {
    for (const auto& [c, texto] : tabela)
        if (c == codigo) return texto;
    return {};
}

std::string TextoImpostoChaveOrigem(std::string_view chave) {
    // The code is all that follows "IMP", read as a number: "IMP0010" gives 10, hence "IPI", and a
    // letter in the tail gives 0 and no text.
    switch (NumeroChaveOrigem(TrechoAteFimChaveOrigem(chave, 4))) {
    case 1:
        return "ICMS";
    case 2:
        return "ISS";
    case 10:
        return "IPI";
    case 11:
        return "FunRural";
    case 30:
        return "SIMPLES Federal";
    case 31:
        return "Lucro Presumido";
    case 32:
        return "Lucro Real (PIS e COFINS)";
    case 33:
        return "Super SIMPLES";
    case 34:
        return "Lucro Real (IRPJ e CSLL)";
    case 39:
        return "Lucro Presumido PIS/COFINS";
    case 40:
        return "Lucro Presumido IRPJ/CSLL";
    case 99:
        return "Retenção";
    default:
        return {};
    }
}

std::string TextoFiscalChaveOrigem(std::string_view chave) {
    if (chave.starts_with("IMP")) return TextoImpostoChaveOrigem(chave);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kTiposFiscal{{
        {"ME", "Entrada"},
        {"MS", "Saída"},
        {"RE", "Entrada Ret."},
        {"RS", "Saída Ret."},
    }};
    // Two letters of kind, then ten digits: "ME0000000123" becomes "Entrada (Nr. Lcto: 123)".
    const auto tipo = ProcurarChaveOrigem(kTiposFiscal, TrechoChaveOrigem(chave, 1, 2));
    if (tipo.empty()) return {};
    return std::string(tipo) + " (Nr. Lcto: " + NumeroTextoChaveOrigem(TrechoChaveOrigem(chave, 3, 10)) + ")";
}

// Payable and receivable keys: the number, then a suffix one character longer on a full-length key.
std::string TextoDuplicataChaveOrigem(std::string_view prefixo, std::string_view chave,
                                      std::size_t inicioNumero, std::size_t tamanhoCheio) {
    // The number fills ten positions. When it starts at 11 the suffix starts at 21: a 24-character
    // key gives positions 21 to 23, any other length 21 and 22.
    const auto inicioSufixo = inicioNumero + 10;
    const auto sufixo =
        fw::Trim(TrechoChaveOrigem(chave, inicioSufixo, chave.size() == tamanhoCheio ? 3 : 2));
    return std::string(prefixo) + NumeroTextoChaveOrigem(TrechoChaveOrigem(chave, inicioNumero, 10)) + "-" +
           sufixo + ")";
}

std::string TextoControleImpostoChaveOrigem(std::string_view chave) {
    std::string codigo;
    // Letters are gathered from the whole key and their count then serves as the offset of the
    // first digit, so the layout counts on the letters standing in front.
    for (const char c : chave)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) codigo += c;
    const auto l = codigo.size();
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kCreditos{{
        {"CF", "Crédito Fed."},
        {"CE", "Crédito Est."},
        {"CM", "Crédito Mun."},
        {"CS", "Crédito Sindical."},
        {"CG", "Crédito GPS."},
        {"CFC", "Crédito FGTS."},
    }};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kDebitos{{
        {"DF", "Débito Fed."},
        {"DE", "Débito Est."},
        {"DM", "Débito Mun."},
        {"DS", "Débito Sindical."},
        {"DG", "Débito GPS."},
        {"DFC", "Débito FGTS."},
    }};
    // With "CF" the count is 2: positions 3 to 12 hold the first number, 13 is skipped and 14 to
    // 19 hold the second, so "CF0000000012-000003" reads "Crédito Fed. (Nr. Lcto 12-3)".
    if (const auto texto = ProcurarChaveOrigem(kCreditos, codigo); !texto.empty())
        return std::string(texto) + " (Nr. Lcto " +
               NumeroTextoChaveOrigem(TrechoChaveOrigem(chave, l + 1, 10)) + "-" +
               NumeroTextoChaveOrigem(TrechoChaveOrigem(chave, l + 12, 6)) + ")";
    if (const auto texto = ProcurarChaveOrigem(kDebitos, codigo); !texto.empty())
        return std::string(texto) + " (Nr. Lcto " +
               NumeroTextoChaveOrigem(TrechoAteFimChaveOrigem(chave, l + 1)) + ")";
    return {};
}

std::string TextoTesourariaChaveOrigem(std::string_view chave) {
    const auto ultimo = fw::PosDireita("_", chave);
    // Without a separator there is no document number to show.
    if (ultimo == 0) return {};
    // find counts from 0, so adding 2 gives the 1-based position after the first separator. In
    // "A_LDS_15" the kind starts at 3 and the last separator is at 6, which leaves three
    // characters, "LDS", and the number 15.
    const auto a = chave.find('_') + 2;
    // Signed, because a key with one separator gives -1: "LDS_15" has its separator at 4 and a
    // start of 5, and ends as "Outros (15)". Two adjacent separators give 0 and no text.
    const auto c = static_cast<std::int64_t>(ultimo) - static_cast<std::int64_t>(a);
    if (c == 0) return {};
    const auto tipo = c > 0 ? TrechoChaveOrigem(chave, a, static_cast<std::size_t>(c)) : std::string_view{};
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTipos{{
        {"LDS", "Tesouraria Saída"},
        {"LDE", "Tesouraria Entrada"},
        {"TRF", "Tesouraria Transferência"},
        {"ECM", "Compras"},
        {"FVD", "Vendas"},
        {"BCP", "Baixas Contas Pagar"},
        {"BCR", "Baixas Contas Receber"},
        {"ECP", "Contas Pagar"},
        {"ECR", "Contas Receber"},
    }};
    auto texto = ProcurarChaveOrigem(kTipos, tipo);
    if (texto.empty()) texto = "Outros";
    return std::string(texto) + " (" + NumeroTextoChaveOrigem(TrechoAteFimChaveOrigem(chave, ultimo + 1)) +
           ")";
}

} // namespace

std::string TextoChaveOrigem(std::string_view origem, std::string_view chave) {
    if (chave.empty()) return {};
    if (origem == "FI") return TextoFiscalChaveOrigem(chave);
    if (origem == "CP") return TextoDuplicataChaveOrigem("Dup. Paga (", chave, 11, 24);
    if (origem == "CR") return TextoDuplicataChaveOrigem("Dup. Recebida (", chave, 7, 20);
    if (origem == "CT") return TextoControleImpostoChaveOrigem(chave);
    if (origem == "FP") {
        // Positions 4 to 8 hold the period: "FPA00012" gives 12.
        if (!chave.starts_with("FPA")) return {};
        return "Período Cálculo (" + NumeroTextoChaveOrigem(TrechoChaveOrigem(chave, 4, 5)) + ")";
    }
    if (origem == "WJ") return TextoTesourariaChaveOrigem(chave);
    return {};
}

} // namespace vorn
