#pragma once
// The conference step of the Cartão Crédito statements.

#include "reconciliation/statement_engine/VornDPConferenciaExtratoBase_U.h"

namespace vorn {

class TVornDPConferenciaExtratoCartaoCredito : public TVornDPConferenciaExtratoBase {
public:
    explicit TVornDPConferenciaExtratoCartaoCredito(fw::Sessao& s);
};

} // namespace vorn
