#pragma once
// Lookup of the accounts of the summarised-bookkeeping periods.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDCRelacContaEscrResumidaDet : public fw::TnDCClientDataSet {
public:
    explicit TVornDCRelacContaEscrResumidaDet(fw::Sessao& s);
};

} // namespace vorn
