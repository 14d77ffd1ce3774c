#pragma once
// Lookup of the persons' codes in the client and supplier groups.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCGruPessoaContaCtb : public fw::TnDCClientDataSet {
public:
    explicit TVornDCGruPessoaContaCtb(fw::Sessao& s);
};

} // namespace vorn
