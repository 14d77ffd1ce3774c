/*
 * Asks the service to create a connection for each bank selected for an establishment, then
 * records the outcome locally. The requests all go out before the transaction opens, and only the
 * accepted banks are written back. Executar returns those banks, so an empty result means no
 * token, no selected bank or no acceptance.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEnviarEmpresas_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

namespace vorn {
namespace {

// Written to the registration by both the update and the insert below.
constexpr int kStatusAguardandoConsentimento = 1;

} // namespace

TVornOpenFinanceApiRequestEnviarEmpresas::TVornOpenFinanceApiRequestEnviarEmpresas(
    TVornOpenFinanceApiRequest& api, fw::Conexao& con)
    : api_(api), con_(con) {}

std::vector<int> TVornOpenFinanceApiRequestEnviarEmpresas::Executar(const EmpresaConexaoOpenFinance& e) {
    // Checked before the token, so a blank e-mail raises even when nothing could be sent; spaces
    // alone count as blank.
    if (fw::Trim(e.email).empty())
        throw fw::EnField("EMAIL", "Informe o e-mail do responsável pela empresa.");
    if (api_.Token().empty()) return {};
    const auto cnpj = fw::LimparStrToInteger(e.cnpj);
    const auto selecionados =
        con_.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosEmpresasBcoSelecionada(),
                          {fw::Variant(e.empresa), fw::Variant(e.estab), fw::Variant(1)});
    std::vector<int> aceitos;
    for (std::size_t i = 0; i < selecionados->RecordCount(); ++i) {
        const int banco = selecionados->Valor(i, 0).AsInt();
        fw::TnApiRequest requisicao(fw::MetodoHttp::Post,
                                    {"api", "v2", "conexaobancaria", "criar-conexao-por-widget"});
        requisicao.SetCorpo({{"conectorId", banco},
                             {"InscricaoFederal", cnpj},
                             {"Nome", e.nome},
                             {"Email", e.email},
                             {"NomeResponsavel", e.responsavel}});
        // A refusal does not stop the loop: with banks 10, 20 and 30 selected and 20 refused, the
        // result is 10 and 30.
        if (api_.EnviarEnvelope(requisicao, true)) aceitos.push_back(banco);
    }
    // With nothing accepted, the registration is neither created nor changed.
    if (aceitos.empty()) return aceitos;
    fw::Transacao transacao(con_);
    // Order matters: the values to set come first and the company and establishment last, while
    // the insert below takes those two first.
    const std::vector<fw::Variant> cadastro{fw::Variant(e.email), fw::Variant(e.responsavel),
                                            fw::Variant(kStatusAguardandoConsentimento),
                                            fw::Variant(e.empresa), fw::Variant(e.estab)};
    // Zero rows updated means the establishment has no registration yet, so one is inserted; an
    // existing one is updated without a prior query.
    if (con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLUpdateEmpresasCadastradas(), cadastro) == 0)
        con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasCadastradas(),
                           {fw::Variant(e.empresa), fw::Variant(e.estab), fw::Variant(cnpj),
                            fw::Variant(e.email), fw::Variant(e.responsavel),
                            fw::Variant(kStatusAguardandoConsentimento)});
    // Refused banks are not in this list, so their selection rows stay as they were.
    for (const int banco : aceitos)
        con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLUpdateEmpresasBcoSelecionada(),
                           {fw::Variant(0), fw::Variant(std::string("1")), fw::Variant(e.empresa),
                            fw::Variant(e.estab), fw::Variant(banco)});
    // Confirms the registration and the bank rows together, after all the statements have run.
    transacao.Confirmar();
    return aceitos;
}

} // namespace vorn
