#pragma once
// One request of a TnApi: method, path segments under the service's base URL, query parameters, headers
// and an optional JSON body (sent on GET too when set).

#include "framework/net/TiposHttp.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class TnApiRequest {
public:
    explicit TnApiRequest(MetodoHttp metodo = MetodoHttp::Get, std::vector<std::string> segmentos = {});

    TnApiRequest& AdicionarParametro(std::string nome, std::string valor);
    TnApiRequest& AdicionarCabecalho(std::string nome, std::string valor);
    TnApiRequest& SetCorpo(nlohmann::json corpo);

    MetodoHttp Metodo() const { return metodo_; }
    const std::vector<std::string>& Segmentos() const { return segmentos_; }
    const ParametrosUrl& Parametros() const { return parametros_; }
    const CabecalhosHttp& Cabecalhos() const { return cabecalhos_; }
    const std::optional<nlohmann::json>& Corpo() const { return corpo_; }

private:
    MetodoHttp metodo_;
    std::vector<std::string> segmentos_;
    ParametrosUrl parametros_;
    CabecalhosHttp cabecalhos_;
    std::optional<nlohmann::json> corpo_;
};

} // namespace fw
