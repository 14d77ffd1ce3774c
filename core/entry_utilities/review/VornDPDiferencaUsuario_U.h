#pragma once
// The days and users of the working period whose entries' debits and credits differ.

#include "core/entry_utilities/review/VornDPDiferencaPeriodo_U.h"

namespace vorn {

class TVornDPDiferencaUsuario : public TVornDPDiferencaPeriodo {
public:
    explicit TVornDPDiferencaUsuario(fw::Sessao& s);
};

} // namespace vorn
