#pragma once
// The bank-account transactions of a period, fetched in growing pages: each request asks again from the
// first item for 100 more than the last, until the service says there is no next page. A service that
// never says so is stopped after the configured number of requests (OpenFinance.PaginasMaximas).

#include "reconciliation/open_finance_cards/VornOpenFinanceApiInterfaces_U.h"

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace vorn {

class TVornOpenFinanceApiRequestBuscarTransacoes : public TVornOpenFinanceApiRequestTransacoesBase {
public:
    static constexpr int kTakeInicial = 500;
    static constexpr int kTakeAcrescimo = 100;
    static constexpr int kPaginasMaximasPadrao = 100;

    TVornOpenFinanceApiRequestBuscarTransacoes(TVornOpenFinanceApiRequest& api, int paginasMaximas);
    bool Executar(DicTransacoesOpenFinance& transacoes) override;

    // What the last run asked for: requests sent and the bytes of their answers.
    int Requisicoes() const { return requisicoes_; }
    std::size_t BytesRecebidos() const { return bytes_; }

    // The counterparty a bank transaction names beside its description: the payer of money received, the
    // recipient of money paid, each only with what the description does not already say.
    static std::string Complemento(const nlohmann::json& transacao, const TnRecordTransacoes& registro);
    // One answer's transactions, added to `pagina`; whether the service says there is a next page. Raises
    // ERespostaOpenFinance naming a missing or mistyped member.
    static bool LerPagina(const nlohmann::json& envelope, std::vector<TnRecordTransacoes>& pagina);

private:
    int paginasMaximas_;
    int requisicoes_ = 0;
    std::size_t bytes_ = 0;
};

} // namespace vorn
