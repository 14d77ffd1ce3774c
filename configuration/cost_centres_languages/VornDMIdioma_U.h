#pragma once
// The language register and its lookup twin.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMIdioma : public fw::TnDMClientDataSet {
public:
    explicit TVornDMIdioma(fw::Sessao& s);
};

class TVornDCIdioma : public fw::TnDCClientDataSet {
public:
    explicit TVornDCIdioma(fw::Sessao& s);
};

} // namespace vorn
