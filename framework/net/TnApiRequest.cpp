/*
 * Collects the parts of one request in memory; nothing is sent or checked here. The setters return
 * the object itself so that calls can be chained.
 */
#include "framework/net/TnApiRequest.h"

namespace fw {

TnApiRequest::TnApiRequest(MetodoHttp metodo, std::vector<std::string> segmentos)
    : metodo_(metodo), segmentos_(std::move(segmentos)) {}

TnApiRequest& TnApiRequest::AdicionarParametro(std::string nome, std::string valor) {
    parametros_.emplace_back(std::move(nome), std::move(valor));
    return *this;
}

TnApiRequest& TnApiRequest::AdicionarCabecalho(std::string nome, std::string valor) {
    cabecalhos_.emplace_back(std::move(nome), std::move(valor));
    return *this;
}

TnApiRequest& TnApiRequest::SetCorpo(nlohmann::json corpo) {
    // Replaces an earlier body, whereas parameters and headers accumulate, repeated names
    // included.
    corpo_ = std::move(corpo);
    return *this;
}

} // namespace fw
