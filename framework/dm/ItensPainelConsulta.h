#pragma once
// Panel items every consultation declares alike: the company, the branches and the period's dates, with the
// same captions, dictionary entries and rules, so that a consultation panel reads the same everywhere:
//
//   .itens = {fw::ItemEmpresaConsulta(), fw::ItemFilialConsulta(),
//             fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
//             fw::ItemDataConsulta("pDataFinal", "Data Final"), ...}

#include "framework/dm/TnpqParamItem.h"

#include <string>

namespace fw {

// "pCodigoEmpresa", "Empresa", required: one company (Inteiro) or a selection of them (Inclusao).
ItemParam ItemEmpresaConsulta(TipoItemParam tipo = TipoItemParam::Inteiro);

// "pCodigoEstab", "Filial": an optional selection of branches.
ItemParam ItemFilialConsulta();

// A required date.
ItemParam ItemDataConsulta(std::string alias, std::string caption);

// A date enabled and required only while `regra` holds ("IGUAL ( PINCLUIRPERIODOANTERIOR , 1 )"); it
// starts disabled.
ItemParam ItemDataCondicionalConsulta(std::string alias, std::string caption, const std::string& regra);

// A required yes/no item starting at "0".
ItemParam ItemSimNaoConsulta(std::string alias, std::string caption);

} // namespace fw
