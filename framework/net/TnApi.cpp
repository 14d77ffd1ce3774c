/*
 * Sends TnApiRequest objects through one TnHTTP and wraps the replies. The constructors check the
 * base URL once, so Executar can build on it without checking again.
 */
#include "framework/net/TnApi.h"

#include "framework/base/Erros.h"
#include "framework/net/TnUrlBuilder.h"
#include "framework/net/UrlHttp.h"

namespace fw {

namespace {

TnHTTP ComServico(std::string servico, std::string urlBase) {
    TnHTTP http;
    http.SetServico(std::move(servico));
    http.SetUrlBase(std::move(urlBase));
    return http;
}

} // namespace

TnApi::TnApi(TnHTTP http) : http_(std::move(http)) {
    if (http_.UrlBase().empty()) throw ENError("O serviço REST não tem URL base");
    // Called only for its exception: a malformed base URL fails at construction and not at the
    // first request.
    AnalisarUrl(http_.UrlBase());
    // Runs after the URL check, because the fallback name is made from the URL.
    if (http_.Servico().empty()) http_.SetServico(UrlParaMensagem(http_.UrlBase()));
}

TnApi::TnApi(std::string servico, std::string urlBase)
    : TnApi(ComServico(std::move(servico), std::move(urlBase))) {}

TnApi TnApi::DaConfiguracao(const TnConfig& config, std::string_view secao) {
    return TnApi(TnHTTP::DaConfiguracao(config, secao));
}

TnRecResponse TnApi::Executar(const TnApiRequest& requisicao) {
    const auto url = TnUrlBuilder(http_.UrlBase())
                         .Segmentos(requisicao.Segmentos())
                         .Parametros(requisicao.Parametros())
                         .Url();
    const auto& corpo = requisicao.Corpo();
    // Tests whether a body was set, not what it holds: a JSON null set with SetCorpo still goes
    // out through EnviarJson.
    auto resposta = corpo ? http_.EnviarJson(requisicao.Metodo(), url, *corpo, requisicao.Cabecalhos())
                          : http_.Enviar(requisicao.Metodo(), url, {}, {}, requisicao.Cabecalhos());
    // The secrets go along with the reply, this request's headers included.
    return TnRecResponse(std::move(resposta), http_.Servico(), std::string(NomeMetodo(requisicao.Metodo())),
                         UrlParaMensagem(url), http_.Segredos(requisicao.Cabecalhos()));
}

} // namespace fw
