#pragma once
// The text of an entry's history. A standard history text may hold placeholders in square brackets
// ("Pagamento NF [NUMERO] a [FORNECEDOR]"); the entry's complement then holds one piece per placeholder, in
// their order, each followed by "|" ("123|Aço Forte|"). Eight dictionary placeholders are filled from the
// entry itself: the credit and debit accounts' descriptions and the month of the entry date.

#include "framework/base/Data.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

inline constexpr std::string_view kDicTextoContaCred = "[DICTEXTOCONTACRED]";
inline constexpr std::string_view kDicTextoContaCredLower = "[DICTEXTOCONTACREDLOWER]";
inline constexpr std::string_view kDicTextoContaCredUpper = "[DICTEXTOCONTACREDUPPER]";
inline constexpr std::string_view kDicTextoContaDeb = "[DICTEXTOCONTADEB]";
inline constexpr std::string_view kDicTextoContaDebLower = "[DICTEXTOCONTADEBLOWER]";
inline constexpr std::string_view kDicTextoContaDebUpper = "[DICTEXTOCONTADEBUPPER]";
inline constexpr std::string_view kDicDataMesAnoAnterior = "[DICDATAMESANOANTERIOR]";
inline constexpr std::string_view kDicDataMesAnoAtual = "[DICDATAMESANOATUAL]";

// The eight, in the order the entry screens list them.
inline constexpr std::array<std::string_view, 8> kTagsDicHistorico{
    kDicTextoContaCred,     kDicTextoContaCredLower, kDicTextoContaCredUpper, kDicTextoContaDeb,
    kDicTextoContaDebLower, kDicTextoContaDebUpper,  kDicDataMesAnoAnterior,  kDicDataMesAnoAtual};

// True for one of the eight, brackets included, ignoring ASCII case.
bool EhTagDicHistorico(std::string_view tag);

// What the dictionary placeholders are filled from; a missing item leaves its placeholders unfilled.
struct DadosDicHistorico {
    std::optional<std::string> descrContaCred;
    std::optional<std::string> descrContaDeb;
    std::optional<Data> dataLcto;
};

// The value of one dictionary placeholder (case ignored): the description as is, in lower or in upper
// case; the month before the date or of the date as "mm/yyyy". nullopt for another tag or a missing item.
std::optional<std::string> ValorTagDicHistorico(std::string_view tag, const DadosDicHistorico& dados);

// The displayed history: each placeholder of the description takes the next piece of the complement (an
// empty text once the pieces run out) and the pieces left over follow, each after one blank; empty
// leftovers are dropped. A final "|" closes the last piece. A "[" without a "]" ends the placeholders and
// the rest of the description is kept as written. A description without placeholders gives the
// description, one blank and the complement as typed. The result is trimmed.
std::string MontarHist(std::string_view descricao, std::string_view complemento);

// The description with each dictionary placeholder that has a value replaced by it; other bracketed words
// stay, to be filled by the complement.
std::string SubstituirDic(std::string_view texto, const DadosDicHistorico& dados);

// The description without its dictionary placeholders: one blank is kept where a placeholder stood between
// two words, and the result is trimmed. Other bracketed words stay.
std::string RemoveDicionarioHistorico(std::string_view texto);

} // namespace fw
