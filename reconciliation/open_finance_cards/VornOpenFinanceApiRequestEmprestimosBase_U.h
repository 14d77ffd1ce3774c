#pragma once
// What the two loan requests share: the establishment's loans as the finance service answers them (one GET
// of the loans path), the period and the token of the service's request object. Every member a record takes
// is read by name and type; a missing or mistyped one fails the whole answer, which then adds nothing.

#include "framework/base/Data.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

class TVornOpenFinanceApiRequest;

class TVornOpenFinanceApiRequestEmprestimosBase {
public:
    explicit TVornOpenFinanceApiRequestEmprestimosBase(TVornOpenFinanceApiRequest& api) : api_(api) {}
    virtual ~TVornOpenFinanceApiRequestEmprestimosBase() = default;

    TVornOpenFinanceApiRequestEmprestimosBase& DataInicio(fw::Data data) {
        dataInicio_ = data;
        return *this;
    }
    TVornOpenFinanceApiRequestEmprestimosBase& DataFinal(fw::Data data) {
        dataFinal_ = data;
        return *this;
    }
    // Digits only, as the path carries it.
    TVornOpenFinanceApiRequestEmprestimosBase& InscrFederal(std::string_view inscricao);

protected:
    // The answer's banks, each with "nomeBanco" and "emprestimos"; a "data" of null is no bank. Nothing
    // without a token (and nothing told); a failed or malformed answer is told and gives nothing.
    std::optional<nlohmann::json> BuscarBancos();
    // A malformed answer, told under the error node.
    void AvisarRespostaInvalida(std::string_view detalhe);

    TVornOpenFinanceApiRequest& api_;
    std::string inscrFederal_;
    fw::Data dataInicio_;
    fw::Data dataFinal_;
};

} // namespace vorn
