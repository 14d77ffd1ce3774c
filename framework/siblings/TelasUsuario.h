#pragma once
// Stand-in lookup of the suite's users.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

// The password hash is not among its fields.
class TNurexDCUsuario : public TnDCClientDataSet {
public:
    explicit TNurexDCUsuario(Sessao& s);
};

} // namespace fw
