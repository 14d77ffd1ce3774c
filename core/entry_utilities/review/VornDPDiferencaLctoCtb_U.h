#pragma once
// The days of the working period whose debits and credits differ.

#include "core/entry_utilities/review/VornDPDiferencaPeriodo_U.h"

namespace vorn {

class TVornDPDiferencaLctoCtb : public TVornDPDiferencaPeriodo {
public:
    explicit TVornDPDiferencaLctoCtb(fw::Sessao& s);
};

} // namespace vorn
