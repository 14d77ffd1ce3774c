#pragma once
// A REST service: requests (TnApiRequest) sent under its base URL, replies as TnRecResponse. Errors are
// those of TnHTTP: a transport error or a status of 400 or more raises EHttp (EHttpNaoAutorizado for 401).

#include "framework/net/TnApiRequest.h"
#include "framework/net/TnHTTP.h"
#include "framework/net/TnRecResponse.h"

#include <string>
#include <string_view>

namespace fw {

class TnConfig;

class TnApi {
public:
    // The client's UrlBase() is the base of every request and its Servico() names the service in errors
    // (the base URL when it has no name). Throws ENError when the base URL is missing or invalid.
    explicit TnApi(TnHTTP http);
    TnApi(std::string servico, std::string urlBase);
    // TnHTTP::DaConfiguracao(config, secao).
    static TnApi DaConfiguracao(const TnConfig& config, std::string_view secao);

    const std::string& Servico() const { return http_.Servico(); }
    TnHTTP& Http() { return http_; }

    TnRecResponse Executar(const TnApiRequest& requisicao);
    const RespostaHttp& UltimaResposta() const { return http_.UltimaResposta(); }

private:
    TnHTTP http_;
};

} // namespace fw
