#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/RespostaJson.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEditarEscritorio_U.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

constexpr const char* kNoErro = "NodeErro";
// A service message longer than this is cut in the message tree; the whole answer stays in the file.
constexpr std::size_t kTamanhoMensagemServico = 500;

} // namespace

TVornOpenFinanceApiRequest::TVornOpenFinanceApiRequest(fw::TnApi api, std::string chaveApi,
                                                       EscritorioOpenFinance escritorio,
                                                       fw::TnControleMensagem& mensagens, fw::Conexao* con)
    : api_(std::move(api)), chaveApi_(std::move(chaveApi)), escritorio_(std::move(escritorio)),
      mensagens_(mensagens), con_(con) {
    if (chaveApi_.empty())
        throw fw::ENError(
            "A chave do serviço OpenFinance não está configurada (segredos.ini, chave ChaveApi)");
    // Masked in every failure file the client writes.
    api_.Http().AdicionarSegredo(chaveApi_);
}

TVornOpenFinanceApiRequest& TVornOpenFinanceApiRequest::InscrFederal(std::string_view inscricao) {
    inscricaoFederal_ = fw::LimparStrToInteger(inscricao);
    return *this;
}

void TVornOpenFinanceApiRequest::TratarResponseError(const fw::RespostaHttp& resposta,
                                                     const std::string& arquivo) {
    // An error answer is read as strictly as a success: a page, a cut body or a hostile nesting gives no
    // service message, only why it cannot be read.
    try {
        TratarResponseError(fw::LerJsonResposta(resposta), arquivo);
    } catch (const fw::ERespostaIlegivel& e) {
        AvisarRespostaInvalida(std::string("A resposta do serviço não pôde ser lida: ") + e.what());
        AvisarArquivoResposta(arquivo);
    }
}

void TVornOpenFinanceApiRequest::TratarResponseError(const nlohmann::json& doc, const std::string& arquivo) {
    std::string mensagemServico;
    if (doc.is_object()) {
        const auto it = doc.find("messages");
        if (it != doc.end() && it->is_array() && !it->empty() && it->front().is_string())
            mensagemServico = fw::CortarUTF8(it->front().get<std::string>(), kTamanhoMensagemServico);
    }
    mensagens_.AddErro("Erro ao realizar a requisição!", {}, kNoErro);
    if (!fw::Trim(mensagemServico).empty()) mensagens_.AddErro("Mensagem: " + mensagemServico, kNoErro);
    AvisarArquivoResposta(arquivo);
}

void TVornOpenFinanceApiRequest::AvisarArquivoResposta(const std::string& arquivo) {
    if (!arquivo.empty())
        mensagens_.AddErro("Retorno dos dados da API foram gravados no arquivo de log: " +
                               fw::CaminhoParaUsuario(arquivo),
                           kNoErro);
}

void TVornOpenFinanceApiRequest::AvisarRespostaInvalida(std::string_view detalhe) {
    mensagens_.AddErro("Erro ao realizar a requisição!", {}, kNoErro);
    mensagens_.AddErro("Mensagem: " + std::string(detalhe), kNoErro);
}

std::optional<nlohmann::json> TVornOpenFinanceApiRequest::EnviarEnvelope(const fw::TnApiRequest& requisicao,
                                                                         bool comToken, bool avisarStatus) {
    return Envelope(requisicao, comToken, {.status = avisarStatus});
}

std::optional<nlohmann::json>
TVornOpenFinanceApiRequest::EnviarEnvelopeSilencioso(const fw::TnApiRequest& requisicao) {
    return Envelope(requisicao, false, {.status = false, .recusa = false});
}

std::optional<nlohmann::json> TVornOpenFinanceApiRequest::Envelope(const fw::TnApiRequest& requisicao,
                                                                   bool comToken, Avisos avisos) {
    arquivoUltimaFalha_.clear();
    // Without a token a request that needs one sends nothing.
    if (comToken && token_.empty()) return std::nullopt;
    auto r = requisicao;
    r.AdicionarCabecalho("x-api-key", chaveApi_);
    if (comToken) r.AdicionarCabecalho("Authorization", "Bearer " + token_);
    try {
        const auto resposta = api_.Executar(r);
        if (resposta.Status() != 200) {
            if (avisos.status) TratarResponseError(api_.UltimaResposta(), {});
            return std::nullopt;
        }
    } catch (const fw::EHttp& e) {
        // No answer at all (refused, timed out): the caller's to tell.
        if (e.Status() == 0) throw;
        arquivoUltimaFalha_ = e.ArquivoResposta().string();
        if (avisos.status) TratarResponseError(api_.UltimaResposta(), arquivoUltimaFalha_);
        return std::nullopt;
    }
    const std::string corpo = api_.UltimaResposta().corpo;
    nlohmann::json doc;
    try {
        doc = fw::LerJsonResposta(api_.UltimaResposta());
    } catch (const fw::ERespostaIlegivel& e) {
        // An answer of 200 that is not the service's JSON (a proxy's page, a cut body) is a failure.
        if (avisos.recusa)
            AvisarRespostaInvalida(std::string("A resposta do serviço não pôde ser lida: ") + e.what());
        return std::nullopt;
    }
    try {
        if (!LogicoOpenFinance(doc, "success")) {
            TratarRecusa(doc, corpo, avisos);
            return std::nullopt;
        }
    } catch (const ERespostaOpenFinance& e) {
        if (avisos.recusa) AvisarRespostaInvalida(e.what());
        return std::nullopt;
    }
    return doc;
}

void TVornOpenFinanceApiRequest::TratarRecusa(const nlohmann::json& doc, const std::string& corpo,
                                              const Avisos& avisos) {
    if (!avisos.recusa) return;
    // The service no longer knows the office by its CNPJ: once the office has consented accounts, it is
    // told the new one (any case, any accents).
    if (avisos.clienteNaoLocalizado && con_ &&
        fw::MaiusculaASCII(fw::LimparAcentuacao(corpo)).find("CLIENTE NAO LOCALIZADO") != std::string::npos &&
        TnOpenFinanceFuncoes::GetTotalCadastrado(*con_) >= 1) {
        TVornOpenFinanceApiRequestEditarEscritorio(*this).Executar();
        return;
    }
    TratarResponseError(doc, {});
}

std::optional<nlohmann::json> TVornOpenFinanceApiRequest::Enviar(const fw::TnApiRequest& requisicao,
                                                                 bool comToken, bool avisarStatus) {
    return Dados(EnviarEnvelope(requisicao, comToken, avisarStatus));
}

std::optional<nlohmann::json>
TVornOpenFinanceApiRequest::EnviarEnvelopeAvisando(const fw::TnApiRequest& requisicao) {
    return Envelope(requisicao, true, {});
}

std::optional<nlohmann::json>
TVornOpenFinanceApiRequest::Dados(const std::optional<nlohmann::json>& envelope) {
    if (!envelope) return std::nullopt;
    try {
        return MembroOpenFinance(*envelope, "data", &nlohmann::json::is_structured, "um objeto ou uma lista");
    } catch (const ERespostaOpenFinance& e) {
        AvisarRespostaInvalida(e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> TVornOpenFinanceApiRequest::PedirToken(bool avisarStatus) {
    fw::TnApiRequest requisicao(fw::MetodoHttp::Post, {"api", "v1", "autenticacao", "token"});
    requisicao.SetCorpo(
        {{"morvaneId", escritorio_.codigo}, {"inscricaoFederal", fw::LimparStrToInteger(escritorio_.cnpj)}});
    return Dados(Envelope(requisicao, false, {.status = avisarStatus, .clienteNaoLocalizado = true}));
}

TVornOpenFinanceApiRequest& TVornOpenFinanceApiRequest::GerarToken() {
    nomeArquivoLogErro_.clear();
    const auto dados = PedirToken(true);
    nomeArquivoLogErro_ = arquivoUltimaFalha_;
    if (!dados) return *this;
    try {
        if (!dados->is_object())
            throw ERespostaOpenFinance("O campo \"data\" da resposta do serviço não é um objeto");
        auto token = TextoOpenFinance(*dados, "bearerToken");
        token.erase(std::remove(token.begin(), token.end(), '"'), token.end());
        if (token.empty())
            throw ERespostaOpenFinance("O campo \"bearerToken\" da resposta do serviço está vazio");
        token_ = std::move(token);
        api_.Http().AdicionarSegredo(token_);
    } catch (const ERespostaOpenFinance& e) {
        AvisarRespostaInvalida(e.what());
    }
    return *this;
}

std::size_t TVornOpenFinanceApiRequest::BytesUltimaResposta() const {
    return api_.UltimaResposta().corpo.size();
}

bool TVornOpenFinanceApiRequest::TokenValido() {
    return PedirToken(false).has_value();
}

} // namespace vorn
