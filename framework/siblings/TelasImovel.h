#pragma once
// Stand-in screens of the rural properties.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TNurexDMImovelRural : public TnDMClientDataSet {
public:
    explicit TNurexDMImovelRural(Sessao& s);
};

class TNurexDCImovelRural : public TnDCClientDataSet {
public:
    explicit TNurexDCImovelRural(Sessao& s);
};

} // namespace fw
