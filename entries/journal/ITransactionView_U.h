#pragma once
// What the analytic entry screen offers the entry module: show one transaction (its TRANSCTB number).

namespace vorn {

class ITransactionView {
public:
    virtual ~ITransactionView() = default;
    // Loads the transaction and keeps the screen on it (its number fixed, no new transaction), without
    // showing the screen: what a client that draws the screen itself opens.
    virtual void PrepareTransaction(int transacao) = 0;
    // The same, then shows the screen modally.
    virtual void ShowTransaction(int transacao) = 0;
};

} // namespace vorn
