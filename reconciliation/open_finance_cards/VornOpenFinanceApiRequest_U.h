#pragma once
// The Open Finance service's requests: the bearer token and the common treatment of every answer. The
// service answers in an envelope {"success": bool, "data": ..., "messages": [text]}; an answer that is not
// that JSON (another content type, not JSON, nested too deep) is a failure. A failure is told in the
// message tree under the node "NodeErro", the answer itself left (secrets masked) in the file the HTTP client
// writes in the user's temp folder. Each request is one call, never repeated.

#include "framework/net/TnApi.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fw {
class Conexao;
class TnControleMensagem;
} // namespace fw

namespace vorn {

// The office the installation belongs to, as the service knows it.
struct EscritorioOpenFinance {
    std::int64_t codigo = 0;
    std::string cnpj;
    std::string nome;
};

class TVornOpenFinanceApiRequest {
public:
    static constexpr const char* kSecao = "OpenFinance";

    // `chaveApi` goes in "x-api-key" of every request (TnOpenFinanceFuncoes says which key that is) and is
    // masked in every failure file. With `con`, a token refused with "CLIENTE NAO LOCALIZADO" while
    // consented accounts exist tells the service the office's new CNPJ instead (EditarEscritorio).
    TVornOpenFinanceApiRequest(fw::TnApi api, std::string chaveApi, EscritorioOpenFinance escritorio,
                               fw::TnControleMensagem& mensagens, fw::Conexao* con = nullptr);

    // The CNPJ the requests are about, digits only.
    TVornOpenFinanceApiRequest& InscrFederal(std::string_view inscricao);
    const std::string& InscricaoFederal() const { return inscricaoFederal_; }

    // Asks for a bearer token and keeps it; a refusal is told and leaves the token as it was.
    TVornOpenFinanceApiRequest& GerarToken();
    // Whether the service grants a token now; keeps nothing and tells nothing but the service's refusal.
    bool TokenValido();
    const std::string& Token() const { return token_; }
    // The file the last failed token request's answer was written to; empty when none was.
    const std::string& NomeArquivoLogErro() const { return nomeArquivoLogErro_; }
    const EscritorioOpenFinance& Escritorio() const { return escritorio_; }
    fw::TnControleMensagem& Mensagens() { return mensagens_; }
    // The size of the last answer's body.
    std::size_t BytesUltimaResposta() const;

    // The whole envelope of an answer whose "success" is true (its "data" unread); a failure is told and
    // gives nothing.
    std::optional<nlohmann::json> EnviarEnvelope(const fw::TnApiRequest& requisicao, bool comToken,
                                                 bool avisarStatus = true);
    // The envelope's "data" of a successful answer; a failure is told and gives nothing.
    // `avisarStatus` false leaves an answer of another status than 200 untold (the token test).
    std::optional<nlohmann::json> Enviar(const fw::TnApiRequest& requisicao, bool comToken,
                                         bool avisarStatus = true);

    // The envelope of an answer whose "success" is true (its "data" unread); every failure is told (what a
    // fetch of transactions must never take for an empty period).
    std::optional<nlohmann::json> EnviarEnvelopeAvisando(const fw::TnApiRequest& requisicao);

    // The envelope of an answer whose "success" is true; nothing is told of any other answer.
    std::optional<nlohmann::json> EnviarEnvelopeSilencioso(const fw::TnApiRequest& requisicao);

    // An answer that is JSON but not what the request reads, told under the error node.
    void AvisarRespostaInvalida(std::string_view detalhe);

private:
    // What is told of an answer that is not a success.
    struct Avisos {
        bool status = true;
        bool recusa = true;
        // A token refused because the service does not know the office's CNPJ any more.
        bool clienteNaoLocalizado = false;
    };
    std::optional<nlohmann::json> Envelope(const fw::TnApiRequest& requisicao, bool comToken, Avisos avisos);
    // The envelope's "data", told when missing.
    std::optional<nlohmann::json> Dados(const std::optional<nlohmann::json>& envelope);
    std::optional<nlohmann::json> PedirToken(bool avisarStatus);
    // A success answer whose "success" is false: `doc` is its body read, `corpo` its text.
    void TratarRecusa(const nlohmann::json& doc, const std::string& corpo, const Avisos& avisos);
    // An answer that is not a success, with the service's message when it has one.
    void TratarResponseError(const fw::RespostaHttp& resposta, const std::string& arquivo);
    void TratarResponseError(const nlohmann::json& doc, const std::string& arquivo);
    void AvisarArquivoResposta(const std::string& arquivo);

    fw::TnApi api_;
    std::string chaveApi_;
    EscritorioOpenFinance escritorio_;
    fw::TnControleMensagem& mensagens_;
    fw::Conexao* con_ = nullptr;
    std::string inscricaoFederal_;
    std::string token_;
    std::string nomeArquivoLogErro_;
    // The failure file of the last request sent, if its answer was written to one.
    std::string arquivoUltimaFalha_;
};

} // namespace vorn
