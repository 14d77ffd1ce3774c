/*
 * Asks for the invoices of one due month and turns each purchase into a transaction record. Tax id
 * and period come from the base's setters, which must be called before Executar. Records are
 * gathered in a local list and handed to the caller's set after the whole answer has been read, so
 * a false result leaves that set as it was. The helpers above Executar settle the instalment text
 * and the amount in reais.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoesCartao_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/net/TnApiRequest.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

namespace vorn {
namespace {

// An instalment's number as the service writes it, a text or a whole number.
std::string NumeroParcelaCartaoTransacoes(const nlohmann::json& metadados, const char* nome) {
    // A whole number is turned into text here; other forms are left to the text reader.
    const auto it = metadados.find(nome);
    if (it != metadados.end() && it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return TextoOuNuloOpenFinance(metadados, nome);
}

// "2/10" of an instalment purchase; empty when the invoice does not say.
std::string ParcelaCartaoTransacoes(const nlohmann::json& transacao) {
    const auto* metadados = ObjetoOpcionalOpenFinance(transacao, "metadadosCartaoCredito");
    if (!metadados) return {};
    const auto parcela = NumeroParcelaCartaoTransacoes(*metadados, "parcelaDeNumero");
    // Without an instalment number the total is not read, so no text such as "/10" can arise.
    if (fw::Trim(parcela).empty()) return {};
    return parcela + "/" + NumeroParcelaCartaoTransacoes(*metadados, "totalParcelas");
}

// An amount in reais: the value itself, or its conversion for a purchase in another currency.
fw::Decimal ValorCartaoTransacoes(const nlohmann::json& transacao) {
    // A purchase with "valor" 20 in another currency and "valorMoedaCorrente" 100 is taken as 100.
    // A currency that is missing or null is not "BRL" and so takes the converted amount too.
    return TextoOuNuloOpenFinance(transacao, "moedaCorrente") == "BRL"
               ? ValorOpenFinance(transacao, "valor")
               : ValorOpenFinance(transacao, "valorMoedaCorrente");
}

} // namespace

std::pair<int, int> TVornOpenFinanceApiRequestBuscarTransacoesCartao::MesVencimento(fw::Data inicio) {
    // December needs its own case to change the year: a start on 15/12/2023 gives {1, 2024}, one
    // on 10/03/2024 gives {4, 2024}.
    return inicio.Mes() == 12 ? std::pair{1, inicio.Ano() + 1} : std::pair{inicio.Mes() + 1, inicio.Ano()};
}

bool TVornOpenFinanceApiRequestBuscarTransacoesCartao::Executar(DicTransacoesOpenFinance& transacoes) {
    if (api_.Token().empty()) return false;
    // Only the period's start chooses the month, so a period running over several months still
    // asks for a single due month.
    const auto [mes, ano] = MesVencimento(dataInicio_);
    fw::TnApiRequest requisicao(fw::MetodoHttp::Get, {"api", "v1", "Fatura", "pegar-transacoes-fatura"});
    requisicao.AdicionarParametro("MesVencimento", std::to_string(mes))
        .AdicionarParametro("AnoVencimento", std::to_string(ano))
        .AdicionarParametro("InscricaoFederal", inscrFederal_);
    const auto envelope = api_.EnviarEnvelopeAvisando(requisicao);
    if (!envelope) return false;
    std::vector<TnRecordTransacoes> lidas;
    try {
        const auto& dados = MembroOpenFinance(*envelope, "data", &nlohmann::json::is_array, "uma lista");
        for (const auto& fatura : ListaOpenFinance(dados)) {
            const auto& cabecalho =
                MembroOpenFinance(fatura, "fatura", &nlohmann::json::is_object, "um objeto");
            // The account's number and name are the same for the whole invoice; each transaction
            // starts from a copy of this record.
            TnRecordTransacoes base;
            base.CbNumero = TextoOuNuloOpenFinance(cabecalho, "contaBancariaPrincipalNumero");
            base.CbNome = TextoOuNuloOpenFinance(cabecalho, "contaBancariaNome");
            const auto itFechamento = cabecalho.find("dataFechamento");
            // An absent closing date and a null one are treated alike, and both fall back to the
            // period's end.
            const bool temFechamento = itFechamento != cabecalho.end() && !itFechamento->is_null();
            const auto fechamento =
                temFechamento ? DataTransacaoOpenFinance(cabecalho, "dataFechamento") : dataFinal_;
            for (const auto& transacao : ListaMembroOpenFinance(fatura, "transacoes")) {
                auto registro = base;
                registro.TsDescricao = TextoOuNuloOpenFinance(transacao, "descricao");
                registro.TsValor = ValorCartaoTransacoes(transacao);
                registro.TsDataOperacao = DataTransacaoOpenFinance(transacao, "data");
                // For a period from 1 to 31 March and an invoice closed on 25 March, a purchase of
                // 20 February is booked on 25 March and one of 5 March stays on 5 March.
                // TsDataOperacao keeps the real date in both cases. There is no test against the
                // period's end.
                registro.TsData =
                    registro.TsDataOperacao < dataInicio_ ? fechamento : registro.TsDataOperacao;
                registro.TsIdentificador = TextoOpenFinance(transacao, "identificador");
                registro.TsCategoria = TextoOuNuloOpenFinance(transacao, "categoria");
                // An amount above zero gives -1; zero or a negative amount gives 1. TsValor itself
                // keeps the sign the service sent.
                registro.NaturezaConta = registro.TsValor.Sign() > 0 ? -1 : 1;
                registro.TsDescricaoS = ParcelaCartaoTransacoes(transacao);
                if (const auto* comerciante = ObjetoOpcionalOpenFinance(transacao, "comercianteCartao"))
                    registro.CcCNPJ =
                        fw::LimparStrToInscricaoFederal(TextoOuNuloOpenFinance(*comerciante, "cnpj"));
                registro.InSubTipo = 0;
                lidas.push_back(std::move(registro));
            }
        }
    } catch (const ERespostaOpenFinance& e) {
        api_.AvisarRespostaInvalida(e.what());
        return false;
    }
    for (auto& registro : lidas)
        transacoes.AdicionarOuSubstituir(std::move(registro));
    // An answer without invoices is also a success: the result is true and nothing is added.
    return true;
}

} // namespace vorn
