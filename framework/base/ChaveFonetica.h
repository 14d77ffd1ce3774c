#pragma once
// Phonetic keys of Portuguese names, so that an account description ("COMERCIO DE PECAS LTDA") meets the
// person it names in spite of accents, connectives, doubled letters and variant spellings (C/K/S, CH/X,
// PH/F, QU/K, W/V, Z/S). Pure functions.

#include <string>
#include <string_view>

namespace fw {

// The key of one word or of any text: upper-cased, accents folded (other non-ASCII characters become
// blanks), the connectives " DA ", " DAS ", " DE ", " DI ", " DO ", " DOS ", " E " taken out, doubled
// characters collapsed, then each letter mapped by the sound table. "" when anything fails.
std::string ChaveFonetica(std::string_view texto);

// "." + ChaveFonetica of each word split at single blanks, skipping "Ltda" (any case) and words without a
// key: "Comercio de Pecas Ltda" gives ".KMRS.D.PK".
std::string ChaveNome(std::string_view nome);

} // namespace fw
