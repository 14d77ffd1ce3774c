#pragma once
// Field declarations the reconciliation registers share.

#include "framework/dm/DeclaracaoTela.h"

#include <string>

namespace fw {
class Sessao;
} // namespace fw

namespace vorn {

// The company column of a reconciliation register: filled from the selection, hidden.
fw::CampoTela CampoEmpresaConciliacao();
// An account of the company's chart (the dictionary's CONTACTB) under its own caption and hint, its
// lookup keyed by the row's company; `analitica` offers only analytic accounts.
fw::CampoTela CampoContaConciliacao(std::string nome, std::string caption, std::string hint, bool requerido,
                                    bool analitica = true);

// The account's TIPOCONTA in the company's chart (1 synthetic, 2 analytic); 0 when the chart lacks it.
// This and the establishment's check are read once in a writing transaction (fw::LeiturasTransacao).
int TipoContaConciliacao(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& conta);

// Raises EnField on `campo` when the company has no establishment `estab` ("Filial não cadastrada").
void ExigirEstabelecimento(fw::Sessao& sessao, const fw::Variant& empresa, const fw::Variant& estab,
                           const std::string& campo);
// Raises EnField on `campo` when the bank account is not in the bank-account register.
void ExigirContaBancaria(fw::Conexao& con, const fw::Variant& conta, const std::string& campo);

} // namespace vorn
