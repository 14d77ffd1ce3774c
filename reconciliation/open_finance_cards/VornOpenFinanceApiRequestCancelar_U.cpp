/*
 * Deactivates a bank connection remotely first and changes the local rows second. A refused
 * request returns before the transaction opens, which leaves the database as it was. Both
 * statements take the same cleaned CNPJ and are confirmed together.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestCancelar_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

namespace vorn {

TVornOpenFinanceApiRequestCancelar::TVornOpenFinanceApiRequestCancelar(TVornOpenFinanceApiRequest& api,
                                                                       fw::Conexao& con)
    : api_(api), con_(con) {}

bool TVornOpenFinanceApiRequestCancelar::Executar(std::int64_t idConexao, std::string_view inscricaoFederal) {
    fw::TnApiRequest requisicao(fw::MetodoHttp::Post, {"api", "v1", "ConexaoBancaria", "inativar"});
    requisicao.AdicionarParametro("conexaoBancariaId", std::to_string(idConexao));
    if (!api_.EnviarEnvelope(requisicao, true)) return false;
    const auto cnpj = fw::LimparStrToInteger(inscricaoFederal);
    fw::Transacao transacao(con_);
    // The rows are chosen by CNPJ alone; idConexao goes only to the service and does not narrow
    // the update.
    con_.ExecuteDirect(
        "UPDATE OPENFINANCECADASTROEMPRESA SET STATUSCADASTRO = 5, DATACONSENTIMENTO = NULL WHERE "
        "INSCRFEDERAL = :pInscrFederal",
        {fw::Variant(cnpj)});
    con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLDeleteEmpresaDet(), {fw::Variant(cnpj)});
    transacao.Confirmar();
    return true;
}

} // namespace vorn
