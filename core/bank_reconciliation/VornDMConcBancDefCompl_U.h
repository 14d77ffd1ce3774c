#pragma once
// Bank descriptions for reconciliation (CONCBANCDEFCOMPL): per company, bank account and reconciliation
// history, the description to look for, how strictly, the history complement to generate and the
// counterpart accounts. Accounts are analytic and the complement's variables stand between brackets.

#include "framework/dm/TnDMClientDataSet.h"

#include <string_view>

namespace vorn {

// Whether every "[" of the complement template is closed before the next "[" and before the end, and no
// "]" stands outside brackets. Text outside brackets is not looked at.
bool ColchetesComplementoValidos(std::string_view complemento);

class TVornDMConcBancDefCompl : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
