#pragma once
// The conference step of the Investimento statements.

#include "reconciliation/statement_engine/VornDPConferenciaExtratoBase_U.h"

namespace vorn {

class TVornDPConferenciaExtratoInvestimento : public TVornDPConferenciaExtratoBase {
public:
    explicit TVornDPConferenciaExtratoInvestimento(fw::Sessao& s);
};

} // namespace vorn
