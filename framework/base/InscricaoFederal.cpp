/*
 * Reduces a CNPJ or CPF to its digits, then tells the two apart by length, checks their mod-11
 * digits, formats them or cuts out the company root. The public functions clean their input first,
 * directly or through one another. Both validators share one check routine and differ in the
 * weight table they hand it.
 */
#include "framework/base/InscricaoFederal.h"

#include "framework/base/Texto.h"

#include <algorithm>
#include <array>
#include <span>

namespace fw {

namespace {

// Mod-11 check digit of the digits with the given weights (one weight per digit).
char DigitoVerificador(std::string_view digitos, std::span<const int> pesos) {
    int soma = 0;
    for (std::size_t i = 0; i < pesos.size(); ++i)
        soma += (digitos[i] - '0') * pesos[i];
    // A sum of 162 leaves 8 and gives '3'; remainders 0 and 1 would give 11 and 10, which are not
    // single digits, so both become '0'.
    const int resto = soma % 11;
    return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

bool DigitosRepetidos(std::string_view d) {
    return std::all_of(d.begin(), d.end(), [&](char c) { return c == d.front(); });
}

// The first check digit is weighted by all but the first weight, the second by all of them.
bool ConfereDigitos(std::string_view d, std::span<const int> pesos) {
    const auto n = d.size();
    // The length is tested first so that positions n - 2 and n - 1 exist. Eleven equal ones
    // satisfy both CPF sums, hence the test for repeated digits.
    if (n != pesos.size() + 1 || DigitosRepetidos(d)) return false;
    return DigitoVerificador(d, pesos.subspan(1)) == d[n - 2] && DigitoVerificador(d, pesos) == d[n - 1];
}

constexpr std::array<int, 13> kPesosCNPJ{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
constexpr std::array<int, 10> kPesosCPF{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};

} // namespace

std::string LimparStrToInscricaoFederal(std::string_view s) {
    return LimparStrToInteger(s);
}

int TipoInscrFederal(std::string_view s) {
    switch (LimparStrToInscricaoFederal(s).size()) {
    case 14:
        return kInscricaoCNPJ;
    case 11:
        return kInscricaoCPF;
    default:
        return kInscricaoOutra;
    }
}

bool ValidarCNPJ(std::string_view s) {
    return ConfereDigitos(LimparStrToInscricaoFederal(s), kPesosCNPJ);
}

bool ValidarCPF(std::string_view s) {
    return ConfereDigitos(LimparStrToInscricaoFederal(s), kPesosCPF);
}

bool ValidarInscrFederal(std::string_view s) {
    return ValidarCNPJ(s) || ValidarCPF(s);
}

std::string FormatarInscrFederal(std::string_view s) {
    const auto d = LimparStrToInscricaoFederal(s);
    switch (d.size()) {
    case 14:
        return FormatarConteudoMascara(d, "99.999.999/9999-99");
    case 11:
        return FormatarConteudoMascara(d, "999.999.999-99");
    default:
        return d;
    }
}

std::string RaizCNPJ(std::string_view s) {
    // Fewer than 8 digits come back whole.
    return LimparStrToInscricaoFederal(s).substr(0, 8);
}

} // namespace fw
