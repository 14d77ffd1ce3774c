/*
 * Fetches a period's investment movements and splits each transaction into up to three records.
 * Executar sends one request, walks the elements of "data", their investments and their
 * transactions, and passes a base record with the investment's own fields to
 * RegistrosDaTransacaoInvestimento. That helper appends to a local list, which is moved into the
 * caller's dictionary only once the whole answer has been read. The period and the inscription
 * must be set beforehand, since the request body is built from them.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesInvestimento_U.h"

#include "framework/net/TnApiRequest.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace vorn {
namespace {

// Members of "despesas" summed into the single fees record. "impostoRenda" is left out on purpose,
// because it becomes a record of its own; adding it here would count the tax twice.
constexpr const char* kTaxasInvestimentoTransacoes[] = {
    "impostoServico", "taxaCorretagem",  "taxaAvisoAtivosNegociacao", "outros",       "taxaManutencao",
    "taxaLiquidacao", "taxaCompensacao", "taxaBolsaValores",          "taxaCustodia", "taxaOperacional"};

using TVornBuscaInvestimento = TVornOpenFinanceApiRequestBuscarTransacoesInvestimento;

// The records one investment transaction gives: fees and income tax when it has them, its principal always.
void RegistrosDaTransacaoInvestimento(const nlohmann::json& transacao, const TnRecordTransacoes& base,
                                      std::vector<TnRecordTransacoes>& lidas) {
    // Starts as a copy of the investment's fields and then serves as the template for the fees and
    // tax records, so what is set before the expenses block is shared by all of them.
    auto registro = base;
    registro.InTipoTransacao = TextoOuNuloOpenFinance(transacao, "tipo");
    registro.TsDescricao = TextoOuNuloOpenFinance(transacao, "descricao");
    registro.TsData = DataTransacaoOpenFinance(transacao, "data");
    const auto identificador = TextoOpenFinance(transacao, "identificadorParceiro");
    const bool compra = registro.InTipoTransacao == "BUY";
    // Without an expenses object only the principal is recorded.
    if (const auto* despesas = ObjetoOpcionalOpenFinance(transacao, "despesas")) {
        // One total for all fees: taxaCorretagem 5.00 and taxaCustodia 2.50 with the others at 0
        // give a single record of 7.50.
        fw::Decimal taxas;
        for (const auto* taxa : kTaxasInvestimentoTransacoes)
            taxas = taxas + ValorOpenFinance(*despesas, taxa);
        // A total of zero or less gives no fees record.
        if (taxas.Sign() > 0) {
            // Works on a copy, so the fees' value, kind and suffix do not leak into the tax or
            // principal record.
            auto r = registro;
            r.TsValor = taxas;
            r.InMovimentoInvestimento = TVornBuscaInvestimento::kMovimentoDespesas;
            r.NaturezaConta = compra ? 1 : -1;
            r.TsIdentificador = identificador + TVornBuscaInvestimento::kSufixoTaxas;
            lidas.push_back(std::move(r));
        }
        const auto imposto = ValorOpenFinance(*despesas, "impostoRenda");
        if (imposto.Sign() > 0) {
            auto r = registro;
            r.TsValor = imposto;
            r.InMovimentoInvestimento = TVornBuscaInvestimento::kMovimentoIRRF;
            // The tax is -1 whatever the transaction type, unlike the fees and the principal,
            // which are 1 for a "BUY".
            r.NaturezaConta = -1;
            r.TsIdentificador = identificador + TVornBuscaInvestimento::kSufixoImpostoRenda;
            lidas.push_back(std::move(r));
        }
    }
    registro.TsValor = ValorOpenFinance(transacao, "montante");
    // Only "SELL" counts as a redemption; every other type, "BUY" included, takes
    // kMovimentoRendimentos, and a purchase is told apart by NaturezaConta 1.
    registro.InMovimentoInvestimento = registro.InTipoTransacao == "SELL"
                                           ? TVornBuscaInvestimento::kMovimentoResgate
                                           : TVornBuscaInvestimento::kMovimentoRendimentos;
    registro.NaturezaConta = compra ? 1 : -1;
    // The principal keeps the bare identifier; the suffixes on the other two records keep them
    // distinct from it.
    registro.TsIdentificador = identificador;
    // Moved last, because the fees and tax records are copied from it above.
    lidas.push_back(std::move(registro));
}

} // namespace

bool TVornOpenFinanceApiRequestBuscarTransacoesInvestimento::Executar(DicTransacoesOpenFinance& transacoes) {
    // Without a token nothing is sent and no message is given here.
    if (api_.Token().empty()) return false;
    fw::TnApiRequest requisicao(fw::MetodoHttp::Get,
                                {"api", "v1", "investimento", "pegar-transacoes-investimento"});
    requisicao.SetCorpo({{"dataInicial", dataInicio_.ToISO()},
                         {"dataFinal", dataFinal_.ToISO()},
                         {"inscFederalEmpresa", inscrFederal_}});
    const auto envelope = api_.EnviarEnvelopeAvisando(requisicao);
    if (!envelope) return false;
    std::vector<TnRecordTransacoes> lidas;
    try {
        // A period without investments is answered with a null "data".
        const auto it = envelope->find("data");
        // A missing "data" is an error, while a null one is a successful answer that adds nothing.
        if (it == envelope->end())
            throw ERespostaOpenFinance("A resposta do serviço não traz o campo \"data\"");
        if (it->is_null()) return true;
        const auto& dados = *it;
        for (const auto& elemento : ListaOpenFinance(dados))
            for (const auto& investimento : ListaMembroOpenFinance(elemento, "investimentos")) {
                // A fresh base for each investment, so no field carries over from the previous
                // one.
                TnRecordTransacoes base;
                base.CbNumero = TextoOuNuloOpenFinance(investimento, "numeroContaBancaria");
                base.InTipo = TextoOuNuloOpenFinance(investimento, "tipoInvestimento");
                base.InSubTipo = TnOpenFinanceFuncoes::GetTipoInvestimento(
                    TextoOuNuloOpenFinance(investimento, "subtipoInvestimento"));
                base.TsDescricaoS = TextoOuNuloOpenFinance(investimento, "nomeInvestimento");
                base.CbNome = TextoOuNuloOpenFinance(investimento, "nomeConta");
                for (const auto& transacao : ListaMembroOpenFinance(investimento, "transacoes"))
                    RegistrosDaTransacaoInvestimento(transacao, base, lidas);
            }
    } catch (const ERespostaOpenFinance& e) {
        api_.AvisarRespostaInvalida(e.what());
        return false;
    }
    // Reached only when every transaction was read; a malformed one has already returned false
    // with the dictionary untouched.
    for (auto& registro : lidas)
        transacoes.AdicionarOuSubstituir(std::move(registro));
    return true;
}

} // namespace vorn
