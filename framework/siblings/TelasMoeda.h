#pragma once
// Stand-in lookup of the currencies' daily quotations.

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TNurexDCCotacao : public TnDCClientDataSet {
public:
    explicit TNurexDCCotacao(Sessao& s);
};

} // namespace fw
