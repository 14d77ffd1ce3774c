#pragma once
// The requests that fetch one company's transactions of a period from the Open Finance service (bank, card
// invoices, investments): configured by chained setters, run once into the caller's set.

#include "framework/base/Data.h"
#include "reconciliation/open_finance_cards/TransacoesOpenFinance.h"

#include <string>
#include <string_view>

namespace vorn {

class TVornOpenFinanceApiRequest;

class IOpenFinanceApiRequestTransacoes {
public:
    virtual ~IOpenFinanceApiRequestTransacoes() = default;
    virtual IOpenFinanceApiRequestTransacoes& DataInicio(fw::Data data) = 0;
    virtual IOpenFinanceApiRequestTransacoes& DataFinal(fw::Data data) = 0;
    virtual IOpenFinanceApiRequestTransacoes& InscrFederal(std::string_view inscricao) = 0;
    // Adds the transactions the service reported. False when an answer failed, was malformed or never
    // ended (told in the message tree): what was added is then not the whole period. Without a token nothing
    // is sent and the result is false.
    virtual bool Executar(DicTransacoesOpenFinance& transacoes) = 0;
};

// What the three requests share: the service's request object (its token and its message tree), the tax
// id and the period.
class TVornOpenFinanceApiRequestTransacoesBase : public IOpenFinanceApiRequestTransacoes {
public:
    explicit TVornOpenFinanceApiRequestTransacoesBase(TVornOpenFinanceApiRequest& api) : api_(api) {}
    IOpenFinanceApiRequestTransacoes& DataInicio(fw::Data data) override;
    IOpenFinanceApiRequestTransacoes& DataFinal(fw::Data data) override;
    IOpenFinanceApiRequestTransacoes& InscrFederal(std::string_view inscricao) override;

protected:
    TVornOpenFinanceApiRequest& api_;
    std::string inscrFederal_;
    fw::Data dataInicio_;
    fw::Data dataFinal_;
};

} // namespace vorn
