#pragma once
// The opening balances of a company typed like a balance sheet, under the name the web client opens them by:
// the same screen, which also refuses a company other than the active one or none at all.

#include "entry_views/ledger_processes/VornDPConfigImplantacaoSaldos_U.h"

namespace vorn {

class TVornDPConfigImplantacaoSaldosCloud : public TVornDPConfigImplantacaoSaldos {
public:
    explicit TVornDPConfigImplantacaoSaldosCloud(fw::Sessao& sessao)
        : TVornDPConfigImplantacaoSaldos(sessao) {}

protected:
    void ValidarDado() override;
};

} // namespace vorn
