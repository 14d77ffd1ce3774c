#pragma once
// The days and lots of the working period whose entries' debits and credits differ.

#include "core/entry_utilities/review/VornDPDiferencaPeriodo_U.h"

namespace vorn {

class TVornDPDiferencaLote : public TVornDPDiferencaPeriodo {
public:
    explicit TVornDPDiferencaLote(fw::Sessao& s);
};

} // namespace vorn
