#pragma once
// A standard chart whose statement plans change: the questions asked before the configuration is saved and
// the work done after it is written, inside the caller's transaction. The new plan goes into the chart's
// accounts and into the configuration and accounts of every company following the chart that had the old
// one; the account-to-line links of that statement are cleared. The DRE links are kept per DRE plan first
// (PLANOPADRAOPLANODRE, PLANOESPECPLANODRE), so that returning to a plan can restore them.

#include "framework/accounting/ContaPlanoContas.h"
#include "framework/base/Variant.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"

#include <array>
#include <string>

namespace vorn {

struct ModoPropagacao {
    bool web = false;
    // A user answers questions and sees notices.
    bool interativo = true;
    // Prefix of the question ids.
    std::string classe = "TVornDMCfgPlanoPadrao";
};

// The clearing questions for the plan columns changed in `ds` (CODIGODRE .. CODIGODLPA), then the question
// whether to restore the saved links of the new DRE plan. A refusal puts the old value back and cancels the
// post (silently on the desktop, EnOperacaoCancelada on the web). Answers whether the links are restored.
bool ConfirmarAlteracaoDemonstrativosPadrao(fw::TnClientDataSet& ds, const fw::TnDMSQLDataSet& sql,
                                            const ModoPropagacao& modo);

// New and old plan code of each statement, in kDemonstrativosConta order.
using PlanosAlterados = std::array<std::pair<fw::Variant, fw::Variant>, 7>;

// Keeps the DRE links of the chart and of its companies, then moves each changed statement to its new plan.
// Runs in savepoints of the caller's transaction; never commits it.
void PropagarDemonstrativosPadrao(fw::Conexao& con, const fw::Variant& codigoPadrao,
                                  const PlanosAlterados& planos, bool recuperarRelacionamentoDRE,
                                  const ModoPropagacao& modo);

} // namespace vorn
