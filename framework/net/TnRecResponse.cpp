#include "framework/net/TnRecResponse.h"

#include "framework/base/Erros.h"
#include "framework/base/Json.h"
#include "framework/net/FalhasHttp.h"
#include "framework/net/RespostaJson.h"

#include <fmt/format.h>

namespace fw {

TnRecResponse::TnRecResponse(RespostaHttp resposta, std::string servico, std::string metodo, std::string url,
                             std::vector<std::string> segredos)
    : resposta_(std::move(resposta)), servico_(std::move(servico)), metodo_(std::move(metodo)),
      url_(std::move(url)), segredos_(std::move(segredos)) {}

const nlohmann::json& TnRecResponse::Json() const {
    if (json_) return *json_;
    try {
        ExigirTipoConteudoJson(resposta_.Cabecalho("Content-Type"));
        json_ = LerJson(resposta_.corpo);
    } catch (const ENError& e) {
        const auto motivo =
            fmt::format("a resposta (status {}) não é um JSON válido: {}", resposta_.status,
                        resposta_.corpo.empty() ? std::string("corpo vazio") : std::string(e.what()));
        LancarFalhaHttp({servico_, metodo_, url_, motivo, &resposta_}, segredos_);
    }
    return *json_;
}

} // namespace fw
