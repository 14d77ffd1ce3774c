#pragma once
// The one rule of a managerial budget row, on the register and on the month grid alike: the value goes on an
// analytic account and an analytic cost centre (synthetic ones are totals, shown, never typed).

#include "framework/base/Variant.h"

namespace fw {
class Conexao;
}

namespace vorn {

// tipoConta: the account's TIPOCONTA (null when unknown). Refused on CONTACTB.
void ExigirContaAnaliticaOrcamentoGer(const fw::Variant& tipoConta);
// Refused on CODIGOCENTROCUSTO when the company has no such cost centre or it is synthetic.
void ExigirCentroAnaliticoOrcamentoGer(fw::Conexao& con, const fw::Variant& empresa,
                                       const fw::Variant& centro);

} // namespace vorn
