#pragma once
// The orthography-term register (a Portuguese term and its translation, per language) and its lookup twin.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMIdiomaOrtografia : public fw::TnDMClientDataSet {
public:
    explicit TVornDMIdiomaOrtografia(fw::Sessao& s);

    // Asks the translator for the current row's original term and writes the answer into TERMOTRADUZIDO,
    // editing the row when it is browsed; an empty answer changes nothing.
    void actTraduzirTermoOriginal();
};

class TVornDCIdiomaOrtografia : public fw::TnDCClientDataSet {
public:
    explicit TVornDCIdiomaOrtografia(fw::Sessao& s);
};

} // namespace vorn
