#pragma once
// Relation of a fiscal entry ("LF") to the corporate entry ("LS") that purges it for IFRS
// (RELACLCTOCTBIFRS): one corporate entry per fiscal entry. Each key names an entry of the row's company
// of its own type, and the entry lookups of the two fields offer only entries of that type.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>
#include <string_view>

namespace vorn {

class TVornDMRelacLctoCtbIFRS : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The condition the lookup of that key field adds to its own ("TIPOLANCAMENTO = 'LF'"); empty for
    // another field.
    static std::string FiltroTipoLancamento(std::string_view campo);

protected:
    void ValidarDado() override;
};

} // namespace vorn
