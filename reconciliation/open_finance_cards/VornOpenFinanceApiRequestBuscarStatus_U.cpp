/*
 * Fetches the consents, matches them by CNPJ with the registered companies and rewrites the stored
 * accounts of the companies matched. The answer is first read into a sorted map, which removes
 * repeated accounts and puts those of one CNPJ side by side. The records are then numbered from
 * that order and written: first the deletions, then the update and the insertion for each account.
 * A malformed answer leaves before the transaction opens.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarStatus_U.h"

#include "framework/base/Calendario.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace vorn {
namespace {

constexpr std::size_t kTamanhoNomeBancoConsentido = 50;

struct EmpresaCadastrada {
    int empresa = 0;
    int estab = 0;
};

// A date member that may be null; a text that is not an ISO 8601 date is an error naming it.
std::optional<fw::Data> DataOpenFinance(const nlohmann::json& objeto, const char* nome) {
    // An absent member and a null one differ here: the first rejects the answer, the second means
    // there is no date.
    const auto it = objeto.find(nome);
    if (it == objeto.end())
        throw ERespostaOpenFinance(fmt::format("A resposta do serviço não traz o campo \"{}\"", nome));
    if (it->is_null()) return std::nullopt;
    try {
        // A member that is not a text, or a text the parser refuses with EData, falls through to
        // the error below.
        if (it->is_string()) return fw::LerISO8601(it->get<std::string>(), false).GetData();
    } catch (const fw::EData&) {
    }
    throw ERespostaOpenFinance(fmt::format("O campo \"{}\" da resposta do serviço não é uma data", nome));
}

// 2 consent valid, 3 consent link expired, 4 connection cancelled or inactivated, 1 not yet consented.
int StatusConsentimento(const nlohmann::json& item, const std::optional<fw::Data>& data) {
    // The order of the tests decides when several hold. A valid consent without a date does not
    // count as 2 and goes on to the next tests, and an expired link on a cancelled connection
    // gives 3, not 4. The inactivation date is read only when the earlier tests fail, so a
    // malformed one goes unnoticed in a consent that already gave 2 or 3.
    if (LogicoOpenFinance(item, "consentimentoValido") && data) return 2;
    if (LogicoOpenFinance(item, "venceuUrlConsentimento")) return 3;
    if (LogicoOpenFinance(item, "conexaoCancelada") || DataOpenFinance(item, "dataInativacao")) return 4;
    return 1;
}

} // namespace

TVornOpenFinanceApiRequestBuscarStatus::TVornOpenFinanceApiRequestBuscarStatus(
    TVornOpenFinanceApiRequest& api, fw::Conexao& con)
    : api_(api), con_(con) {}

std::vector<TnRecordContaBancaria> TVornOpenFinanceApiRequestBuscarStatus::Executar() {
    const auto dados = api_.Enviar(
        fw::TnApiRequest(fw::MetodoHttp::Get, {"api", "v1", "conexaobancaria", "quem-consentiu"}), true);
    if (!dados) return {};
    std::map<std::string, EmpresaCadastrada> cadastradas;
    const auto rs = con_.ExecuteQuery(TVornOpenFinanceApiSQL::GetSQLDadosEmpresasCadastradas());
    // Columns 0, 1 and 2 are company, establishment and CNPJ. When a CNPJ comes in several rows,
    // the first row is kept, so the query's order chooses the establishment.
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        cadastradas.try_emplace(rs->Valor(i, 2).AsString(),
                                EmpresaCadastrada{rs->Valor(i, 0).AsInt(), rs->Valor(i, 1).AsInt()});
    // Keyed by CNPJ and account: the same number at two companies is two accounts.
    std::map<std::pair<std::string, std::string>, TnRecordContaBancaria> contas;
    try {
        for (const auto& item : ListaOpenFinance(*dados)) {
            const auto cnpj = TextoOpenFinance(item, "inscricaoFederal");
            // Date and status are read once per item and shared by the accounts in its list.
            const auto data = DataOpenFinance(item, "dataConsentimento");
            const int status = StatusConsentimento(item, data);
            const auto& lista = MembroOpenFinance(item, "contas", &nlohmann::json::is_array, "uma lista");
            const auto empresa = cadastradas.find(cnpj);
            for (const auto& conta : ListaOpenFinance(lista)) {
                // The account's fields are read before the registration is checked, so a malformed
                // account rejects the whole answer even when its CNPJ is not registered here.
                const auto tipo = TextoOpenFinance(conta, "tipo");
                TnRecordContaBancaria r{
                    .NomeBanco = fw::CortarUTF8(TextoOpenFinance(conta, "nome"), kTamanhoNomeBancoConsentido),
                    .ContaBanco =
                        TnOpenFinanceFuncoes::TratarNumeroContaDet(TextoOpenFinance(conta, "numero"), tipo),
                    .CNPJ = cnpj,
                    .CodigoStatus = status,
                    .DataConsentimento = data.value_or(fw::Data()),
                    .TipoConta = tipo};
                // An account of a CNPJ not registered here is not kept.
                if (empresa == cadastradas.end()) continue;
                r.CodigoEmpresa = empresa->second.empresa;
                r.CodigoEstab = empresa->second.estab;
                // The key uses the treated number, so two spellings that become the same number
                // are one account and the later one wins. The key takes its own copy of the number
                // before the record is moved into the map.
                contas.insert_or_assign({cnpj, r.ContaBanco}, std::move(r));
            }
        }
    } catch (const ERespostaOpenFinance& e) {
        api_.AvisarRespostaInvalida(e.what());
        return {};
    }
    std::vector<TnRecordContaBancaria> gravadas;
    for (auto& [chave, r] : contas) {
        // Comparing with the last record is enough because the map sorts by CNPJ first. Accounts
        // 10 and 20 of one CNPJ followed by 10 of the next get 1, 2, 1.
        r.Sequencia = gravadas.empty() || gravadas.back().CNPJ != r.CNPJ ? 1 : gravadas.back().Sequencia + 1;
        gravadas.push_back(std::move(r));
    }
    // A null date is bound as an empty Variant instead of a date value.
    const auto dataOuNulo = [](const fw::Data& d) { return d.IsNull() ? fw::Variant() : fw::Variant(d); };
    fw::Transacao transacao(con_);
    std::set<std::string> apagadas;
    // Deletes once per CNPJ and before the first insertion; a deletion repeated between insertions
    // would remove accounts just written. A CNPJ with no account in the records is not touched.
    for (const auto& r : gravadas)
        if (apagadas.insert(r.CNPJ).second)
            con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLDeleteEmpresaDet(), {fw::Variant(r.CNPJ)});
    for (const auto& r : gravadas) {
        con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLUpdateStatusEmpresa(),
                           {dataOuNulo(r.DataConsentimento), fw::Variant(r.CNPJ)});
        con_.ExecuteDirect(TVornOpenFinanceApiSQL::GetSQLInsertEmpresasDet(),
                           {fw::Variant(r.CodigoEmpresa), fw::Variant(r.CodigoEstab),
                            fw::Variant(r.Sequencia), fw::Variant(r.ContaBanco), fw::Variant(r.NomeBanco),
                            fw::Variant(r.CodigoStatus), fw::Variant(r.CNPJ),
                            dataOuNulo(r.DataConsentimento)});
    }
    transacao.Confirmar();
    return gravadas;
}

} // namespace vorn
