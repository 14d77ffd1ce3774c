#pragma once
// The orthography-term register (a Portuguese term and its translation, per language) and its lookup twin.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMIdiomaOrtografia : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // Asks the translator for the current row's original term and writes the answer into TERMOTRADUZIDO,
    // editing the row when it is browsed; an empty answer changes nothing.
    void actTraduzirTermoOriginal();
};

} // namespace vorn
