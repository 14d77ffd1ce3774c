#pragma once
// What the analytic entry screen offers the entry module: show one transaction (its TRANSCTB number).

namespace vorn {

class ITransactionView {
public:
    virtual ~ITransactionView() = default;
    virtual void ShowTransaction(int transacao) = 0;
};

} // namespace vorn
