#pragma once
// The loan records the finance service fills, shared with the Open Finance client's library through the
// framework.

#include "framework/accounting/EmprestimosOpenFinance.h"

namespace vorn {

using fw::AmortizacaoOpenFinance;
using fw::ChavePagamentoOpenFinance;
using fw::DicAcordoOpenFinance;
using fw::DicContratosOpenFinance;
using fw::DicPagamentosOpenFinance;
using fw::ParametrosOpenFinanceEmprestimo;
using fw::ResultadoGravarAcordoOpenFinance;
using fw::TRecordAcordo;

} // namespace vorn
