#pragma once
// Lookup of the summarised-bookkeeping periods.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCRelacContaEscrResumida : public fw::TnDCClientDataSet {
public:
    explicit TVornDCRelacContaEscrResumida(fw::Sessao& s);
};

} // namespace vorn
