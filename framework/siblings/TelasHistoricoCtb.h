#pragma once
// Stand-in register of the standard accounting histories.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

// A new history takes the next free code.
class TVornDMHistoricoCtb : public TnDMClientDataSet {
public:
    explicit TVornDMHistoricoCtb(Sessao& s);
};

class TVornDCHistoricoCtb : public TnDCClientDataSet {
public:
    explicit TVornDCHistoricoCtb(Sessao& s);
};

} // namespace fw
