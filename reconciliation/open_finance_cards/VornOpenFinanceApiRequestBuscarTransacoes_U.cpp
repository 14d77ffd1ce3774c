/*
 * Collects a period's bank transactions by asking for an ever longer first page. Executar sends
 * the request, LerPagina turns the answer into records and reports whether more remain, and the
 * loop ends when none do, on a failure, or at the request limit. Each page is parsed completely
 * before it is stored, but pages stored earlier stay in the caller's dictionary if a later request
 * fails. While a record is built, Complemento adds the counterparty details that the description
 * lacks.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestBuscarTransacoes_U.h"

#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/net/TnApiRequest.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"
#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

// A name sharing more than this share of its words with the description is taken as already said.
constexpr double kPalavrasContidasMaximo = 20;

// The counterparty's name and document, with what the description leaves out.
std::string ComplementoContraparteTransacoes(std::string_view descricao, const nlohmann::json& parte) {
    // The name and the document are judged separately, so either, both or neither may be added.
    // The name search ignores case: "Padaria Sol" is left out beside "PIX PADARIA SOL". An empty
    // name matches at position 0 and so adds nothing.
    std::string complemento;
    const auto descricaoMaiuscula = fw::MaiusculaBR(descricao);
    const auto nome = TextoOuNuloOpenFinance(parte, "nome");
    // Both tests must pass: the full name is not in the description, and the shared-word score is
    // at most the limit. A score of exactly 20 still adds the name.
    if (descricaoMaiuscula.find(fw::MaiusculaBR(nome)) == std::string::npos &&
        TVornConciliacaoBancariaFuncoes::PalavrasContidas(descricao, nome) <= kPalavrasContidasMaximo)
        complemento = nome;
    // Dereferenced without a check because Complemento has already made sure that
    // "numeroDocumento" is there; any new caller must do the same.
    const auto& documento = *ObjetoOpcionalOpenFinance(parte, "numeroDocumento");
    const auto numero = TextoOuNuloOpenFinance(documento, "valor");
    // The search uses the cleaned number, while the text added below keeps the number as the
    // service sent it.
    if (descricaoMaiuscula.find(fw::LimparStrToInscricaoFederal(numero)) == std::string::npos) {
        // Each call receives the text built so far, so the document type goes in before its
        // number.
        complemento = TnOpenFinanceFuncoes::ValidarCampoVazio(TextoOuNuloOpenFinance(documento, "tipo"), " ",
                                                              complemento);
        complemento = TnOpenFinanceFuncoes::ValidarCampoVazio(numero, ": ", complemento);
    }
    return complemento;
}

// "hasNextPage": absent ends the pages; a boolean or its text says; anything else is an error.
bool TemProximaPaginaTransacoes(const nlohmann::json& dados) {
    const auto it = dados.find("hasNextPage");
    if (it == dados.end() || it->is_null()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_string()) {
        // Case and surrounding spaces are ignored, so " true " is accepted; a text such as "1"
        // falls through to the error.
        const auto texto = fw::MaiusculaASCII(fw::Trim(it->get<std::string>()));
        if (texto == "TRUE") return true;
        if (texto == "FALSE") return false;
    }
    throw ERespostaOpenFinance("O campo \"hasNextPage\" da resposta do serviço não é lógico");
}

// Lenient on purpose of the default: a missing type, null, a text such as "3" or a fraction gives
// 0 instead of failing the page.
int TipoTransacaoBancaria(const nlohmann::json& transacao) {
    const auto it = transacao.find("tipoTransacao");
    if (it == transacao.end() || !it->is_number_integer()) return 0;
    return it->get<int>();
}

} // namespace

TVornOpenFinanceApiRequestBuscarTransacoes::TVornOpenFinanceApiRequestBuscarTransacoes(
    TVornOpenFinanceApiRequest& api, int paginasMaximas)
    : TVornOpenFinanceApiRequestTransacoesBase(api), paginasMaximas_(paginasMaximas) {}

// The sign of the value picks the side: 50 reads "pagador", -50 reads "recebedor". A zero value
// has no side and gives an empty text, as do missing payment data, a missing party or a party
// without a document.
std::string TVornOpenFinanceApiRequestBuscarTransacoes::Complemento(const nlohmann::json& transacao,
                                                                    const TnRecordTransacoes& registro) {
    const auto* pagamento = ObjetoOpcionalOpenFinance(transacao, "dadosPagamento");
    if (!pagamento || registro.TsValor.Sign() == 0) return {};
    const auto* parte =
        ObjetoOpcionalOpenFinance(*pagamento, registro.TsValor.Sign() > 0 ? "pagador" : "recebedor");
    if (!parte || !ObjetoOpcionalOpenFinance(*parte, "numeroDocumento")) return {};
    return ComplementoContraparteTransacoes(registro.TsDescricao, *parte);
}

bool TVornOpenFinanceApiRequestBuscarTransacoes::LerPagina(const nlohmann::json& envelope,
                                                           std::vector<TnRecordTransacoes>& pagina) {
    // Here "data" has to be an object; null is an error, not an empty period.
    const auto& dados = MembroOpenFinance(envelope, "data", &nlohmann::json::is_object, "um objeto");
    for (const auto& item : ListaMembroOpenFinance(dados, "items")) {
        const auto& conta = MembroOpenFinance(item, "contaBancaria", &nlohmann::json::is_object, "um objeto");
        // Account fields are read once per item and copied into each of its transactions.
        TnRecordTransacoes base;
        base.CbNumero = TextoOuNuloOpenFinance(conta, "numero");
        base.CbProprietario = TextoOuNuloOpenFinance(conta, "proprietario");
        base.CbNome = TextoOuNuloOpenFinance(conta, "nome");
        base.CbTipo = TextoOuNuloOpenFinance(conta, "tipo");
        for (const auto& transacao : ListaMembroOpenFinance(item, "transacoes")) {
            auto registro = base;
            registro.TsDescricao = TextoOuNuloOpenFinance(transacao, "descricao");
            registro.TsValor = ValorOpenFinance(transacao, "valor");
            registro.TsData = DataTransacaoOpenFinance(transacao, "data");
            registro.TsTipoTransacao = TipoTransacaoBancaria(transacao);
            registro.TsIdentificador = TextoOpenFinance(transacao, "identificador");
            // Must come after TsDescricao and TsValor are set, since Complemento reads both from
            // the record.
            registro.TsDescricaoS = Complemento(transacao, registro);
            pagina.push_back(std::move(registro));
        }
    }
    return TemProximaPaginaTransacoes(dados);
}

bool TVornOpenFinanceApiRequestBuscarTransacoes::Executar(DicTransacoesOpenFinance& transacoes) {
    // Reset before the token check, so a run that sends nothing reports zero requests and zero
    // bytes instead of the previous run's figures.
    requisicoes_ = 0;
    bytes_ = 0;
    if (api_.Token().empty()) return false;
    // The size grows 500, 600, 700 and so on. With 650 transactions, the first two answers
    // announce more and the third, asking for 700, covers them all.
    for (int take = kTakeInicial;; take += kTakeAcrescimo) {
        // Tested before sending, so at most paginasMaximas_ requests go out; a limit of 0 ends
        // with the warning and no request at all.
        if (requisicoes_ >= paginasMaximas_) {
            api_.AvisarRespostaInvalida(fmt::format(
                "O serviço continuou indicando mais páginas de transações depois de {} requisições",
                requisicoes_));
            return false;
        }
        // Every page asks again from the first item, for more of them each time.
        fw::TnApiRequest requisicao(fw::MetodoHttp::Get, {"api", "v1", "transacao", "pegar-transacoes"});
        requisicao.SetCorpo({{"dataInicial", dataInicio_.ToISO()},
                             {"dataFinal", dataFinal_.ToISO()},
                             {"inscFederalEmpresa", inscrFederal_},
                             {"tipoContaBancaria", 1},
                             {"page", 1},
                             {"take", take}});
        // Counted before the answer is known, so a failed request counts too; the bytes below are
        // likewise added before the envelope is checked.
        ++requisicoes_;
        const auto envelope = api_.EnviarEnvelopeAvisando(requisicao);
        bytes_ += api_.BytesUltimaResposta();
        if (!envelope) return false;
        std::vector<TnRecordTransacoes> pagina;
        bool proxima = false;
        try {
            proxima = LerPagina(*envelope, pagina);
        } catch (const ERespostaOpenFinance& e) {
            api_.AvisarRespostaInvalida(e.what());
            return false;
        }
        // Each answer repeats the items of the one before, so storing has to replace existing
        // entries rather than append duplicates.
        for (auto& registro : pagina)
            transacoes.AdicionarOuSubstituir(std::move(registro));
        if (!proxima) return true;
    }
}

} // namespace vorn
