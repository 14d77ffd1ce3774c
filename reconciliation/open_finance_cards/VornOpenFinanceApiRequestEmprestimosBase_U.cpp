/*
 * Fetches the loans for the derived requests and reduces the answer to a list of banks or nothing.
 * The GET carries only the inscription; the period setters merely store their dates for the
 * derived classes. InscrFederal must be called before BuscarBancos, which sends nothing while the
 * inscription is empty.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEmprestimosBase_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/net/TnApiRequest.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

namespace vorn {

TVornOpenFinanceApiRequestEmprestimosBase&
TVornOpenFinanceApiRequestEmprestimosBase::InscrFederal(std::string_view inscricao) {
    inscrFederal_ = fw::LimparStrToInscricaoFederal(inscricao);
    return *this;
}

void TVornOpenFinanceApiRequestEmprestimosBase::AvisarRespostaInvalida(std::string_view detalhe) {
    api_.AvisarRespostaInvalida(detalhe);
}

std::optional<nlohmann::json> TVornOpenFinanceApiRequestEmprestimosBase::BuscarBancos() {
    if (api_.Token().empty() || inscrFederal_.empty()) return std::nullopt;
    const fw::TnApiRequest requisicao(fw::MetodoHttp::Get,
                                      {"api", "v1", "Emprestimo", "pegar-emprestimos", inscrFederal_});
    const auto envelope = api_.EnviarEnvelopeAvisando(requisicao);
    if (!envelope) return std::nullopt;
    try {
        const auto& dados = MembroOpenFinance(*envelope, "data", &nlohmann::json::is_array, "uma lista");
        // Returned by value, so the list does not depend on the local envelope.
        return ListaOpenFinance(dados);
    } catch (const ERespostaOpenFinance& e) {
        // "data" of null: the service has no loan of the establishment.
        const auto it = envelope->find("data");
        // A null "data" fails the list check above and lands here, where it becomes an empty list;
        // a missing or otherwise mistyped one is still told as an error.
        if (it != envelope->end() && it->is_null()) return nlohmann::json::array();
        api_.AvisarRespostaInvalida(e.what());
        return std::nullopt;
    }
}

} // namespace vorn
