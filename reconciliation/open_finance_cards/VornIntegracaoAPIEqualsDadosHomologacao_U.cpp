#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsDadosHomologacao_U.h"

#include "framework/base/Texto.h"
#include "framework/session/TnConfig.h"

#include <charconv>

namespace vorn {

using Dados = TVornIntegracaoAPIEqualsDadosHomologacao;

bool Dados::EhHomologacao(const fw::TnConfig& config) {
    return config.LerBool(kSecao, "Homologacao", false);
}

std::string Dados::LerConfiguracaoHomologacao(const fw::TnConfig& config, const char* chave) {
    if (!EhHomologacao(config)) return {};
    return fw::Trim(config.LerString(kSecao, chave));
}

// A value that is no number, or 0, keeps the default.
std::int64_t Dados::InteiroHomologacao(const fw::TnConfig& config, const char* chave, std::int64_t padrao) {
    const auto texto = LerConfiguracaoHomologacao(config, chave);
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size() || valor == 0) return padrao;
    return valor;
}

std::int64_t Dados::partnerId(const fw::TnConfig& config) {
    return InteiroHomologacao(config, "PARTNERID", 26);
}

std::int64_t Dados::salesChannelId(const fw::TnConfig& config) {
    return InteiroHomologacao(config, "SALESCHANNELID", 76);
}

std::int64_t Dados::salesOfferId(const fw::TnConfig& config) {
    return InteiroHomologacao(config, "SALESOFFERID", 100);
}

std::string Dados::UrlRaioX(const fw::TnConfig& config) {
    auto url = LerConfiguracaoHomologacao(config, "URL_RAIOX");
    return url.empty() ? fw::Trim(config.LerString(kSecao, "UrlRaioX")) : url;
}

std::string Dados::VersaoUrl(const fw::TnConfig& config) {
    return LerConfiguracaoHomologacao(config, "VERSAO_URL");
}

std::string Dados::AuthorizationBasic(const fw::TnConfig& config) {
    const auto credencial = fw::Trim(config.LerSegredo(kSecao, "AUTHORIZATION_BASIC"));
    return credencial.empty() ? std::string() : "Basic " + credencial;
}

std::string Dados::Credenciamento(const fw::TnConfig& config) {
    auto caminho = LerConfiguracaoHomologacao(config, "CREDENCIAMENTO_HOMOLOG");
    return caminho.empty() ? std::string("/api/sales-order") : caminho;
}

std::string Dados::UrlVendas(const fw::TnConfig& config) {
    return fw::Trim(config.LerString(kSecao, "Url"));
}

std::string Dados::UrlWebhook(const fw::TnConfig& config) {
    return fw::Trim(config.LerString(kSecao, "UrlWebhook"));
}

std::string Dados::Usuario(const fw::TnConfig& config) {
    return config.LerSegredo(kSecao, "Usuario");
}

std::string Dados::Senha(const fw::TnConfig& config) {
    return config.LerSegredo(kSecao, "Senha");
}

std::string Dados::WebhookRegistro(const fw::TnConfig& config) {
    return fw::Trim(config.LerSegredo(kSecao, "WebhookRegistro"));
}

std::string Dados::WebhookCancelamento(const fw::TnConfig& config) {
    return fw::Trim(config.LerSegredo(kSecao, "WebhookCancelamento"));
}

std::string Dados::EmailVendedor(const fw::TnConfig& config) {
    return fw::Trim(config.LerString(kSecao, "EmailVendedor"));
}

std::string Dados::NomeVendedor(const fw::TnConfig& config) {
    return fw::Trim(config.LerString(kSecao, "NomeVendedor"));
}

std::string Dados::EmailSuporte(const fw::TnConfig& config) {
    return fw::Trim(config.LerString(kSecao, "EmailSuporte"));
}

int Dados::TimeoutSegundos(const fw::TnConfig& config) {
    return config.LerInteiro(kSecao, "TimeoutSegundos", 0);
}

} // namespace vorn
