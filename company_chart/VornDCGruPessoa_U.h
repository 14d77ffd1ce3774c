#pragma once
// Lookup of the client and supplier groups (GRUPESSOA).

#include "framework/dm/TnDMClientDataSet.h"

namespace fw {

class TVornDCGruPessoa : public TnDCClientDataSet {
public:
    explicit TVornDCGruPessoa(Sessao& sessao);
};

} // namespace fw
