#pragma once
// The justification of an account for the ECD records K915 and K935 (CONTAJUSTIFICATIVAREGK915 and
// CONTAJUSTIFICATIVAREGK935): one text per company account, a detail tab of the company chart. Both
// registers are this class over their own declaration.

#include "framework/accounting/JustificativaRegK915K935.h"
#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>

namespace vorn {

class TVornDMContaJustificativaReg : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    // The least characters other than blanks a justification holds.
    static constexpr int kMinimoCaracteres = fw::kMinimoCaracteresJustificativa;
    // The characters of a UTF-8 text other than blanks (spaces, tabs, line breaks).
    static int CaracteresPreenchidos(std::string_view texto);

protected:
    void ValidarDado() override;
};

} // namespace vorn
