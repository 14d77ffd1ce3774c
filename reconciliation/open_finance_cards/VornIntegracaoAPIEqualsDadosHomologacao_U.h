#pragma once
// The card platform's settings, read anew at every call. The platform's addresses and credentials are the
// installation's (vorn.ini and segredos.ini, section APIEquals); nothing is built in. In the platform's
// homologation (APIEquals Homologacao=1) the identifiers, the partner address and version and the
// sales-order path may be overridden from the same section; outside it those keys are ignored.

#include <cstdint>
#include <string>

namespace fw {
class TnConfig;
}

namespace vorn {

class TVornIntegracaoAPIEqualsDadosHomologacao {
public:
    static constexpr const char* kSecao = "APIEquals";

    static std::int64_t partnerId(const fw::TnConfig& config);
    static std::int64_t salesChannelId(const fw::TnConfig& config);
    static std::int64_t salesOfferId(const fw::TnConfig& config);
    // The partner ("RaioX") API's address: URL_RAIOX in homologation, else UrlRaioX.
    static std::string UrlRaioX(const fw::TnConfig& config);
    static std::string VersaoUrl(const fw::TnConfig& config);
    // "Basic <credential>" from segredos.ini; empty when not configured.
    static std::string AuthorizationBasic(const fw::TnConfig& config);
    static std::string Credenciamento(const fw::TnConfig& config);

    // The onboarding sales API's base address (Url) and the automation webhook's (UrlWebhook).
    static std::string UrlVendas(const fw::TnConfig& config);
    static std::string UrlWebhook(const fw::TnConfig& config);
    // The token request's user and password (segredos.ini Usuario, Senha).
    static std::string Usuario(const fw::TnConfig& config);
    static std::string Senha(const fw::TnConfig& config);
    // The webhook identifiers of a registration and of a cancellation (segredos.ini).
    static std::string WebhookRegistro(const fw::TnConfig& config);
    static std::string WebhookCancelamento(const fw::TnConfig& config);
    // The maker's seller named in the sales order, and the platform support's address the cancellation
    // message gives.
    static std::string EmailVendedor(const fw::TnConfig& config);
    static std::string NomeVendedor(const fw::TnConfig& config);
    static std::string EmailSuporte(const fw::TnConfig& config);
    static int TimeoutSegundos(const fw::TnConfig& config);
    static bool EhHomologacao(const fw::TnConfig& config);

private:
    // The trimmed homologation value of `chave`; empty outside homologation.
    static std::string LerConfiguracaoHomologacao(const fw::TnConfig& config, const char* chave);
    static std::int64_t InteiroHomologacao(const fw::TnConfig& config, const char* chave,
                                           std::int64_t padrao);
};

} // namespace vorn
