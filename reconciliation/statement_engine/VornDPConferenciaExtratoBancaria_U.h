#pragma once
// The conference step of the Bancária statements.

#include "reconciliation/statement_engine/VornDPConferenciaExtratoBase_U.h"

namespace vorn {

class TVornDPConferenciaExtratoBancaria : public TVornDPConferenciaExtratoBase {
public:
    explicit TVornDPConferenciaExtratoBancaria(fw::Sessao& s);
};

} // namespace vorn
