#pragma once
// The card platform's requests: the onboarding sales API with a bearer token asked by user and password
// (kept for the client's life and asked again once when a request is refused with 401), the partner
// ("RaioX") API with Basic authorisation and the client's CNPJ in "cliente", and the maker's automation
// webhook. No request raises: a failure is one line of the message tree (the webhook's, one line of its
// log file) and gives no answer; an answer of any status is the caller's to judge. A request that needs a
// setting the installation lacks sends nothing and says which.

#include "framework/net/TnHTTP.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsFuncoes_U.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {
class TnConfig;
class TnControleMensagem;
} // namespace fw

namespace vorn {

class TVornRestRequestIntegracaoEqualsCredenciamento {
public:
    TVornRestRequestIntegracaoEqualsCredenciamento(const fw::TnConfig& config,
                                                   fw::TnControleMensagem& mensagens);

    // GET/POST on the sales API; nothing is sent without a token.
    std::optional<RespostaEquals> EnviarComGetEC(std::string_view source);
    std::optional<RespostaEquals> EnviarComPost(std::string_view source, std::string json);
    // GET on the partner API: UrlRaioX + VersaoUrl + source.
    std::optional<RespostaEquals> EnviarComGetRaioX(std::string_view source, std::string_view cnpj);
    // POST to the webhook `idWebhook`; a failure is written to `log`, nothing told.
    std::optional<RespostaEquals> EnviarComPostMorvane(std::string json, std::string_view idWebhook,
                                                       const std::filesystem::path& log);

    // The values masked in every file: credentials, token, webhook identifiers.
    const std::vector<std::string>& Segredos() const { return segredos_; }
    fw::TnControleMensagem& Mensagens() { return mensagens_; }
    // Why the last request that gave no answer failed, in a line of its own ("Sem resposta da plataforma
    // de cartões: não foi possível conectar ao servidor"); empty until one failed.
    const std::string& UltimaFalha() const { return ultimaFalha_; }

private:
    bool GerarToken();
    std::optional<RespostaEquals> EnviarComToken(fw::MetodoHttp metodo, std::string_view source,
                                                 const std::string& json);
    std::optional<RespostaEquals> Executar(fw::MetodoHttp metodo, const std::string& url,
                                           const std::string& corpo, const fw::CabecalhosHttp& extras,
                                           std::string& falha);
    // The address, or a told error and nothing when its setting is empty.
    std::optional<std::string> Endereco(const std::string& base, const char* chave);
    void Segredo(const std::string& valor);

    const fw::TnConfig& config_;
    fw::TnControleMensagem& mensagens_;
    fw::TnHTTP http_;
    std::vector<std::string> segredos_;
    std::string token_;
    std::string ultimaFalha_;
};

} // namespace vorn
