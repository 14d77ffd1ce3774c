#pragma once
// The work area "Empréstimos e Financiamentos": gathers the contract and renegotiation registers, the plan
// and payment processes and the loan reports, i.e. every menu action that names this class as its area.

#include "framework/dm/TnDMPowerParamAreaTrabalho.h"

namespace vorn {

class TVornDPAreaTrabalhoEmprestimos : public fw::TnDMPowerParamAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoEmprestimos(fw::Sessao& s);
};

} // namespace vorn
