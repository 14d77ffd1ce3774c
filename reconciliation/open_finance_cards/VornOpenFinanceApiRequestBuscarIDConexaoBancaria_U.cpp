/*
 * Fetches the office's connections, merges them into one record per CNPJ and writes each record's
 * id and status to the database. The merge depends on the order of the answer, while the flags it
 * gathers do not. The database is reached after the whole answer has been read.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarIDConexaoBancaria_U.h"

#include "framework/db/Conexao.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

namespace vorn {
namespace {

// Situations 1 and 3 are inactive connections, 0 a connected one, 2 one awaiting consent. A later
// connection of the same CNPJ adds to what the earlier ones said; an inactive one keeps the earlier id.
void Juntar(std::map<std::string, TnRecordConexao>& conexoes, const std::string& inscricao,
            std::int64_t situacao, std::int64_t id) {
    const bool inativa = situacao == 1 || situacao == 3;
    auto [it, nova] = conexoes.try_emplace(inscricao);
    auto& r = it->second;
    r.InscrFederal = inscricao;
    // The first connection gives its id even when inactive; after that an inactive one no longer
    // replaces it. Situations 0, 2, 3 with ids 10, 11, 12 end with id 11, and StatusCadastro gives
    // 1 because awaiting comes before connected.
    r.IdConexao = !nova && inativa ? r.IdConexao : id;
    r.Invativo = r.Invativo || inativa;
    r.Cadastrado = r.Cadastrado || situacao == 0;
    r.Aguardando = r.Aguardando || situacao == 2;
    // Unlike the flags, this keeps just the last situation listed, 3 in that example.
    r.SituacaoConexao = situacao;
}

} // namespace

TVornOpenFinanceApiRequestBuscarIDConexaoBancaria::TVornOpenFinanceApiRequestBuscarIDConexaoBancaria(
    TVornOpenFinanceApiRequest& api, fw::Conexao& con)
    : api_(api), con_(con) {}

std::map<std::string, TnRecordConexao> TVornOpenFinanceApiRequestBuscarIDConexaoBancaria::Executar() {
    std::map<std::string, TnRecordConexao> conexoes;
    const auto dados =
        api_.Enviar(fw::TnApiRequest(fw::MetodoHttp::Get, {"api", "v1", "Cliente", "ListarConexoes"}), true);
    if (!dados) return conexoes;
    try {
        for (const auto& conexao : ListaOpenFinance(*dados))
            Juntar(conexoes, TextoOpenFinance(conexao, "inscricaoFederal"),
                   InteiroOpenFinance(conexao, "situacaoConexao"), InteiroOpenFinance(conexao, "id"));
    } catch (const ERespostaOpenFinance& e) {
        api_.AvisarRespostaInvalida(e.what());
        // Answers an empty map, dropping the connections merged before the malformed one.
        return {};
    }
    fw::Transacao transacao(con_);
    for (const auto& [inscricao, r] : conexoes)
        con_.ExecuteDirect(
            TVornOpenFinanceApiSQL::GetSQLUpdateIDConexaoBancariaEmpresa(),
            {fw::Variant(r.IdConexao), fw::Variant(r.StatusCadastro()), fw::Variant(inscricao)});
    transacao.Confirmar();
    return conexoes;
}

} // namespace vorn
