#pragma once
// The registration status of the two Open Finance registers, one value list each: an establishment's
// registration (OPENFINANCECADASTROEMPRESA) and a consented account (OPENFINANCECADASTROEMPDET) take
// different values of it. Both lists are dictionary entries, so screens show the captions, never the codes.

namespace vorn {

// OPENFINANCECADASTROEMPRESA.STATUSCADASTRO.
inline constexpr const char* kDicStatusCadastroEmpresa = "STATUSCADASTROEMPRESAOPENFINANCE";
inline constexpr int kStatusEmpresaNaoCadastrada = 0;
inline constexpr int kStatusEmpresaAguardando = 1;
inline constexpr int kStatusEmpresaCadastrada = 2;
inline constexpr int kStatusEmpresaInativa = 3;
inline constexpr int kStatusEmpresaCancelada = 5;

// OPENFINANCECADASTROEMPDET.STATUSCADASTRO.
inline constexpr const char* kDicStatusContaOpenFinance = "STATUSCONTAOPENFINANCE";

} // namespace vorn
