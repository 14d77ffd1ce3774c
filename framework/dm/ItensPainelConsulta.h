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

// An optional date that starts disabled: the process enables and requires it when another item asks for it.
ItemParam ItemDataCondicionalConsulta(std::string alias, std::string caption);

// A required yes/no item starting at "0".
ItemParam ItemSimNaoConsulta(std::string alias, std::string caption);

} // namespace fw
