#pragma once
// CNPJ (companies, 14 digits) and CPF (people, 11 digits): cleaning, check digits and formatting.
// Every function accepts the number with or without punctuation.

#include <string>
#include <string_view>

namespace fw {

constexpr int kInscricaoOutra = 0;
constexpr int kInscricaoCNPJ = 1;
constexpr int kInscricaoCPF = 2;

// Only the digits.
std::string LimparStrToInscricaoFederal(std::string_view s);
// kInscricaoCNPJ for 14 digits, kInscricaoCPF for 11, kInscricaoOutra otherwise.
int TipoInscrFederal(std::string_view s);

// Check digits mod 11; numbers of one repeated digit are rejected.
bool ValidarCNPJ(std::string_view s);
bool ValidarCPF(std::string_view s);
// A valid CNPJ or a valid CPF.
bool ValidarInscrFederal(std::string_view s);

// "99.999.999/9999-99" for 14 digits, "999.999.999-99" for 11; any other length comes back as digits only.
std::string FormatarInscrFederal(std::string_view s);
// The first 8 digits: the company, shared by all its branches.
std::string RaizCNPJ(std::string_view s);

struct TnUtilFormatarInscricaoFederal {
    static std::string Formatar(std::string_view s) { return FormatarInscrFederal(s); }
};

} // namespace fw
