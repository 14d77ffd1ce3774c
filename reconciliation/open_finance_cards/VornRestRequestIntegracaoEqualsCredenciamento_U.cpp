#include "reconciliation/open_finance_cards/VornRestRequestIntegracaoEqualsCredenciamento_U.h"

#include "framework/base/Erros.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/FalhasHttp.h"
#include "framework/net/RespostaJson.h"
#include "reconciliation/open_finance_cards/VornIntegracaoAPIEqualsDadosHomologacao_U.h"

#include <chrono>
#include <utility>

namespace vorn {
namespace {

using DadosEquals = TVornIntegracaoAPIEqualsDadosHomologacao;

fw::TnHTTP ClienteHttpEquals(const fw::TnConfig& config) {
    const int segundos = DadosEquals::TimeoutSegundos(config);
    fw::TnHTTP http = segundos > 0
                          ? fw::TnHTTP(std::chrono::seconds(segundos), std::chrono::seconds(segundos))
                          : fw::TnHTTP();
    http.SetServico("Equals");
    return http;
}

} // namespace

TVornRestRequestIntegracaoEqualsCredenciamento::TVornRestRequestIntegracaoEqualsCredenciamento(
    const fw::TnConfig& config, fw::TnControleMensagem& mensagens)
    : config_(config), mensagens_(mensagens), http_(ClienteHttpEquals(config)) {
    Segredo(DadosEquals::Usuario(config));
    Segredo(DadosEquals::Senha(config));
    const auto basic = DadosEquals::AuthorizationBasic(config);
    if (!basic.empty()) Segredo(basic.substr(6));
    Segredo(DadosEquals::WebhookRegistro(config));
    Segredo(DadosEquals::WebhookCancelamento(config));
}

void TVornRestRequestIntegracaoEqualsCredenciamento::Segredo(const std::string& valor) {
    if (valor.empty()) return;
    segredos_.push_back(valor);
    http_.AdicionarSegredo(valor);
}

std::optional<std::string> TVornRestRequestIntegracaoEqualsCredenciamento::Endereco(const std::string& base,
                                                                                    const char* chave) {
    if (!base.empty()) return base;
    ultimaFalha_ = std::string("O endereço da plataforma de cartões não está configurado (vorn.ini, seção "
                               "APIEquals, chave ") +
                   chave + ")";
    mensagens_.AddErro(ultimaFalha_);
    return std::nullopt;
}

std::optional<RespostaEquals> TVornRestRequestIntegracaoEqualsCredenciamento::Executar(
    fw::MetodoHttp metodo, const std::string& url, const std::string& corpo, const fw::CabecalhosHttp& extras,
    std::string& falha) {
    try {
        auto resposta =
            http_.Enviar(metodo, url, corpo, corpo.empty() ? std::string_view{} : fw::kTipoJson, extras);
        auto tipo = resposta.Cabecalho("Content-Type");
        return RespostaEquals{
            .status = resposta.status, .corpo = std::move(resposta.corpo), .tipoConteudo = std::move(tipo)};
    } catch (const fw::EHttp& e) {
        // A refused status is an answer like any other; no answer at all is a failure.
        if (e.Status() != 0)
            return RespostaEquals{.status = e.Status(),
                                  .corpo = http_.UltimaResposta().corpo,
                                  .arquivo = e.ArquivoResposta(),
                                  .tipoConteudo = http_.UltimaResposta().Cabecalho("Content-Type")};
        falha = fw::MascararTextoHttp(e.what(), segredos_);
        ultimaFalha_ = "Sem resposta da plataforma de cartões: " + e.Motivo();
    } catch (const fw::ENError& e) {
        falha = fw::MascararTextoHttp(e.what(), segredos_);
        ultimaFalha_ = falha;
    }
    return std::nullopt;
}

bool TVornRestRequestIntegracaoEqualsCredenciamento::GerarToken() {
    token_.clear();
    const auto base = Endereco(DadosEquals::UrlVendas(config_), "Url");
    if (!base) return false;
    const auto usuario = DadosEquals::Usuario(config_);
    const auto senha = DadosEquals::Senha(config_);
    if (usuario.empty() || senha.empty()) {
        ultimaFalha_ = "Erro ao gerar o token: o usuário e a senha da plataforma de cartões não estão "
                       "configurados (segredos.ini, seção APIEquals, chaves Usuario e Senha)";
        mensagens_.AddErro(ultimaFalha_);
        return false;
    }
    const nlohmann::ordered_json corpo{{"username", usuario}, {"password", senha}};
    std::string falha;
    const auto resposta = Executar(fw::MetodoHttp::Post, *base + "/api/token", corpo.dump(), {}, falha);
    if (!resposta) {
        mensagens_.AddErro("Erro ao gerar o token: " + falha);
        return false;
    }
    nlohmann::json doc;
    std::string ilegivel;
    if (resposta->status == 200) {
        try {
            doc = TnEqualsFuncoes::LerResposta(*resposta);
        } catch (const fw::ERespostaIlegivel& e) {
            ilegivel = e.what();
        }
    }
    const auto it = doc.is_object() ? doc.find("access_token") : doc.end();
    if (resposta->status != 200 || !doc.is_object() || it == doc.end() || !it->is_string() ||
        it->get<std::string>().empty()) {
        std::string motivo = resposta->status != 200
                                 ? "a plataforma respondeu " + std::to_string(resposta->status)
                             : !ilegivel.empty() ? "a resposta da plataforma não pôde ser lida: " + ilegivel
                             : !doc.is_object()  ? "a resposta da plataforma não é um objeto JSON"
                                                 : "a resposta não traz o campo \"access_token\" como texto";
        ultimaFalha_ = "Erro ao gerar o token: " + motivo;
        if (!resposta->arquivo.empty()) motivo += " (resposta gravada em " + resposta->arquivo.string() + ")";
        mensagens_.AddErro("Erro ao gerar o token: " + motivo);
        return false;
    }
    token_ = it->get<std::string>();
    Segredo(token_);
    return true;
}

std::optional<RespostaEquals>
TVornRestRequestIntegracaoEqualsCredenciamento::EnviarComToken(fw::MetodoHttp metodo, std::string_view source,
                                                               const std::string& json) {
    const auto base = Endereco(DadosEquals::UrlVendas(config_), "Url");
    if (!base) return std::nullopt;
    // An expired token is asked again once; a second refusal is the answer.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        if (token_.empty() && !GerarToken()) return std::nullopt;
        std::string falha;
        auto resposta = Executar(metodo, *base + std::string(source), json,
                                 {{"Authorization", "Bearer " + token_}}, falha);
        if (!resposta) {
            mensagens_.AddErro("Problemas ao enviar dados " + falha);
            return std::nullopt;
        }
        if (resposta->status != 401 || tentativa == 1) return resposta;
        token_.clear();
    }
    return std::nullopt;
}

std::optional<RespostaEquals>
TVornRestRequestIntegracaoEqualsCredenciamento::EnviarComGetEC(std::string_view source) {
    return EnviarComToken(fw::MetodoHttp::Get, source, {});
}

std::optional<RespostaEquals>
TVornRestRequestIntegracaoEqualsCredenciamento::EnviarComPost(std::string_view source, std::string json) {
    return EnviarComToken(fw::MetodoHttp::Post, source, json);
}

std::optional<RespostaEquals>
TVornRestRequestIntegracaoEqualsCredenciamento::EnviarComGetRaioX(std::string_view source,
                                                                  std::string_view cnpj) {
    const auto base = Endereco(DadosEquals::UrlRaioX(config_), "UrlRaioX");
    if (!base) return std::nullopt;
    const auto basic = DadosEquals::AuthorizationBasic(config_);
    if (basic.empty()) {
        ultimaFalha_ = "Não foi possível obter dados: a credencial da plataforma de cartões não está "
                       "configurada (segredos.ini, seção APIEquals, chave AUTHORIZATION_BASIC)";
        mensagens_.AddErro(ultimaFalha_);
        return std::nullopt;
    }
    std::string falha;
    auto resposta = Executar(
        fw::MetodoHttp::Get, *base + DadosEquals::VersaoUrl(config_) + std::string(source), {},
        {{"Content-Type", "application/json"}, {"Authorization", basic}, {"cliente", std::string(cnpj)}},
        falha);
    if (!resposta) mensagens_.AddErro("Não foi possível obter dados " + falha);
    return resposta;
}

std::optional<RespostaEquals> TVornRestRequestIntegracaoEqualsCredenciamento::EnviarComPostMorvane(
    std::string json, std::string_view idWebhook, const std::filesystem::path& log) {
    std::string falha;
    const auto base = DadosEquals::UrlWebhook(config_);
    if (base.empty() || idWebhook.empty())
        falha = "o endereço ou o identificador do webhook não está configurado (seção APIEquals: UrlWebhook, "
                "WebhookRegistro, WebhookCancelamento)";
    else if (auto resposta = Executar(fw::MetodoHttp::Post, base + std::string(idWebhook), json, {}, falha))
        return resposta;
    TnEqualsFuncoes::GravarLog(log.filename().string(), "Problemas ao enviar dados " + falha, segredos_);
    return std::nullopt;
}

} // namespace vorn
