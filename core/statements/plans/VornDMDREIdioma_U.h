#pragma once
// The descriptions of a statement line in other languages (DREIDIOMA), with the translation of its
// Portuguese one.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMDREIdioma : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // Writes into the current row the translation of its line's Portuguese description; nothing without a
    // plan and a line, or when the translator gives none.
    void nActTraduzirDescricaoExecute();

protected:
    void DepoisConfigurar() override;
};

} // namespace vorn
