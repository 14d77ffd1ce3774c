#pragma once
// The work area "Empréstimos e Financiamentos": the contract and renegotiation registers, the plan and
// payment processes and the loan reports, i.e. every menu action that names this class as its area. The
// browser has a help page of its own (setting AreasTrabalho/TVornDPAreaTrabalhoEmprestimosWeb).

#include "result_screens/work_areas/VornDPAreaTrabalho_U.h"

namespace vorn {

class TVornDPAreaTrabalhoEmprestimos : public TVornDPAreaTrabalho {
public:
    explicit TVornDPAreaTrabalhoEmprestimos(fw::Sessao& s);
    std::string GetUrlAjuda() const override;
};

} // namespace vorn
