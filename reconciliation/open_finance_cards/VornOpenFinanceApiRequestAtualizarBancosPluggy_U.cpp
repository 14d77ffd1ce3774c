/*
 * Fetches the service's bank list, copies it into memory, then inserts the banks whose code the
 * table does not hold yet. The codes already stored are loaded into a set, and that set alone
 * decides what is new. A failed request or a malformed answer ends the run before the database is
 * touched.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarBancosPluggy_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <set>
#include <utility>
#include <vector>

namespace vorn {
namespace {

constexpr std::size_t kTamanhoDescricaoBancoServico = 200;

} // namespace

TVornOpenFinanceApiRequestAtualizarBancosPluggy::TVornOpenFinanceApiRequestAtualizarBancosPluggy(
    TVornOpenFinanceApiRequest& api, fw::Conexao& con)
    : api_(api), con_(con) {}

int TVornOpenFinanceApiRequestAtualizarBancosPluggy::Executar() {
    const auto dados =
        api_.Enviar(fw::TnApiRequest(fw::MetodoHttp::Get, {"api", "v1", "Conector", "Listar"}), true);
    // A failed request gives 0, the same result as an answer with nothing new.
    if (!dados) return 0;
    // The whole answer is read before anything is written.
    std::vector<std::pair<std::int64_t, std::string>> bancos;
    try {
        for (const auto& banco : ListaOpenFinance(*dados))
            bancos.emplace_back(
                InteiroOpenFinance(banco, "id"),
                fw::CortarUTF8(TextoOpenFinance(banco, "name"), kTamanhoDescricaoBancoServico));
    } catch (const ERespostaOpenFinance& e) {
        api_.AvisarRespostaInvalida(e.what());
        return 0;
    }
    std::set<std::int64_t> conhecidos;
    const auto rs = con_.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosBancoPluggy());
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        conhecidos.insert(rs->Valor(i, 0).AsInt64());
    int inseridos = 0;
    for (const auto& [codigo, nome] : bancos) {
        // The insertion fails for a code already stored and also for one seen earlier in this
        // answer: with 7 stored, an answer of 5, 7, 5 inserts 5 once.
        if (!conhecidos.insert(codigo).second) continue;
        // Opened inside the loop, so an exception at the third bank leaves the first two stored.
        fw::Transacao transacao(con_);
        con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertBancosPluggy(),
                           {fw::Variant(codigo), fw::Variant(nome)});
        transacao.Confirmar();
        ++inseridos;
    }
    return inseridos;
}

} // namespace vorn
