/*
 * Each setter overwrites one field of the shared base and answers the same object, so calls chain
 * in whatever order; the text is copied, so the caller's view may be temporary.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiInterfaces_U.h"

namespace vorn {

IOpenFinanceApiRequestTransacoes& TVornOpenFinanceApiRequestTransacoesBase::DataInicio(fw::Data data) {
    dataInicio_ = data;
    return *this;
}

IOpenFinanceApiRequestTransacoes& TVornOpenFinanceApiRequestTransacoesBase::DataFinal(fw::Data data) {
    dataFinal_ = data;
    return *this;
}

IOpenFinanceApiRequestTransacoes&
TVornOpenFinanceApiRequestTransacoesBase::InscrFederal(std::string_view inscricao) {
    inscrFederal_ = std::string(inscricao);
    return *this;
}

} // namespace vorn
