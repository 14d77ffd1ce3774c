#pragma once
// Read-only lookup of the company's fiscal-year periods and their situations.

#include "framework/dm/TnDMClientDataSet.h"

#include <string>

namespace vorn {

class TVornDCSTatusExercSocialCTB : public fw::TnDCClientDataSet {
public:
    explicit TVornDCSTatusExercSocialCTB(fw::Sessao& s);

    std::string ChavePrimaria() const override;
};

} // namespace vorn
