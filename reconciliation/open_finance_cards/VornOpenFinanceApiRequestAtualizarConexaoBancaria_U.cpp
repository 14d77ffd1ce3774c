/*
 * Reads the connection ids from the database and sends one GET for each, one after the other,
 * counting the answers that bring an envelope. Nothing is written to the database here.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestAtualizarConexaoBancaria_U.h"

#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

namespace vorn {

TVornOpenFinanceApiRequestAtualizarConexaoBancaria::TVornOpenFinanceApiRequestAtualizarConexaoBancaria(
    TVornOpenFinanceApiRequest& api, fw::Conexao& con)
    : api_(api), con_(con) {}

int TVornOpenFinanceApiRequestAtualizarConexaoBancaria::Executar() {
    // Tested before the query, so without a token neither the database nor the connection requests
    // are reached.
    if (api_.Token().empty()) return 0;
    const auto conexoes = con_.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosIDConexaoBancaria());
    int aceitas = 0;
    for (std::size_t i = 0; i < conexoes->RecordCount(); ++i) {
        fw::TnApiRequest requisicao(fw::MetodoHttp::Get,
                                    {"api", "v1", "ConexaoBancaria", "atualizar-contas-bancarias"});
        requisicao.AdicionarParametro("conexaoBancariaId", std::to_string(conexoes->Valor(i, 0).AsInt64()));
        // A refusal just goes uncounted: three connections with the second refused give 2.
        if (api_.EnviarEnvelope(requisicao, true)) ++aceitas;
    }
    return aceitas;
}

} // namespace vorn
