#pragma once
// Investment registers: the investment accounts of a bank account per investment type
// (BANCOCONTAINVESTIMENTO, one row per bank account and type) and, per investment account and kind of
// movement, the history and counterpart of the generated entry (CONTACTBINVESTIMENTO, one per account and
// kind).

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMBancoContaInvestimento : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

class TVornDMContaCtbInvestimento : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

} // namespace vorn
