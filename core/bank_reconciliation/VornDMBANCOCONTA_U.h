#pragma once
// Bank accounts for reconciliation (BANCOCONTA): the company and establishment that own a bank account and
// the accounting accounts that stand for it and for its credit card; with its opening balance
// (BANCOCONTASALDO, one per bank account) and its investment links as detail pages.

#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMBANCOCONTA : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

protected:
    void ValidarDado() override;
};

// The opening balance: its insert action is on only while the bank account has none.
class TVornDMBANCOCONTASALDO : public fw::TnDMClientDataSet {
public:
    using TnDMClientDataSet::TnDMClientDataSet;

    void FetchRegistros(const std::string& filtro = {}, std::string_view ordem = {},
                        const std::vector<fw::Variant>& valores = {}) override;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void AtualizarAcoes();
};

} // namespace vorn
