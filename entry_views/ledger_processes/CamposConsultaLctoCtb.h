#pragma once
// The journal-entry lookups' common parts: the fields each kind shows and its query, which left-joins the
// history so that an entry without history (0 or null) is listed too.

#include "framework/dm/DeclaracaoTela.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

enum class TipoConsultaLctoCtb {
    Periodo, // the working period's entries with the history's description (TVornDCLctoCtb)
    Empresa, // the company's entries with the history's description as DESCRICAO (TVornDCLctoCtbEmp)
    Kaf,     // the entries received from the Kaf product (TVornDCLCTOCTBKaf)
};

std::vector<fw::CampoTela> CamposConsultaLctoCtb(TipoConsultaLctoCtb tipo);
// The query with the selection marker; `condicao` (code only) narrows it further.
std::string SqlConsultaLctoCtb(TipoConsultaLctoCtb tipo, std::string_view condicao = {});

// The entries are listed in key order; the named order is the transaction.
inline constexpr const char* kOrdemConsultaLctoCtb = "CODIGOEMPRESA;CHAVELCTOCTB";
fw::IndiceTela IndiceTransacaoConsultaLctoCtb();

} // namespace vorn
