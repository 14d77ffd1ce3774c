#pragma once
// The Open Finance service's requests: the bearer token and the common treatment of every answer. The
// service answers in an envelope {"success": bool, "data": ..., "messages": [text]}; a failure is told in the
// message tree under the node "NodeErro", the answer itself left (secrets masked) in the file the HTTP client
// writes in the user's temp folder. Each request is one call, never repeated.

#include "framework/net/TnApi.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace fw {
class TnConfig;
class TnControleMensagem;
} // namespace fw

namespace vorn {

// The office the installation belongs to, as the service knows it.
struct EscritorioOpenFinance {
    std::int64_t codigo = 0;
    std::string cnpj;
};

class TVornOpenFinanceApiRequest {
public:
    static constexpr const char* kSecao = "OpenFinance";

    // The service of vorn.ini's section (Url, TimeoutSegundos) and its key (segredos.ini, ChaveApi). Throws
    // ENError naming what is not configured; nothing is sent then.
    TVornOpenFinanceApiRequest(const fw::TnConfig& config, EscritorioOpenFinance escritorio,
                               fw::TnControleMensagem& mensagens);
    TVornOpenFinanceApiRequest(fw::TnApi api, std::string chaveApi, EscritorioOpenFinance escritorio,
                               fw::TnControleMensagem& mensagens);

    // The CNPJ the requests are about, digits only.
    TVornOpenFinanceApiRequest& InscrFederal(std::string_view inscricao);
    const std::string& InscricaoFederal() const { return inscricaoFederal_; }

    // Asks for a bearer token and keeps it; a refusal is told and leaves the token as it was.
    TVornOpenFinanceApiRequest& GerarToken();
    // Whether the service grants a token now; keeps nothing and tells nothing but the service's refusal.
    bool TokenValido();
    const std::string& Token() const { return token_; }

    // The whole envelope of an answer whose "success" is true (its "data" unread); a failure is told and
    // gives nothing.
    std::optional<nlohmann::json> EnviarEnvelope(const fw::TnApiRequest& requisicao, bool comToken,
                                                 bool avisarStatus = true);
    // The envelope's "data" of a successful answer; a failure is told and gives nothing.
    // `avisarStatus` false leaves an answer of another status than 200 untold (the token test).
    std::optional<nlohmann::json> Enviar(const fw::TnApiRequest& requisicao, bool comToken,
                                         bool avisarStatus = true);

    // An answer that is JSON but not what the request reads, told under the error node.
    void AvisarRespostaInvalida(std::string_view detalhe);

private:
    std::optional<nlohmann::json> PedirToken(bool avisarStatus);
    void TratarResponseError(const std::string& corpo, const std::string& arquivo);

    fw::TnApi api_;
    std::string chaveApi_;
    EscritorioOpenFinance escritorio_;
    fw::TnControleMensagem& mensagens_;
    std::string inscricaoFederal_;
    std::string token_;
};

} // namespace vorn
