#pragma once
// The reply of a TnApi request: status, headers, the body as text and as JSON.

#include "framework/net/TiposHttp.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class TnRecResponse {
public:
    // servico, metodo and url name the call in errors; segredos are masked in the failure file.
    TnRecResponse(RespostaHttp resposta, std::string servico, std::string metodo, std::string url,
                  std::vector<std::string> segredos = {});

    int Status() const { return resposta_.status; }
    const CabecalhosHttp& Cabecalhos() const { return resposta_.cabecalhos; }
    std::string Cabecalho(std::string_view nome) const { return resposta_.Cabecalho(nome); }
    const std::string& Texto() const { return resposta_.corpo; }
    // The body parsed once (decimals kept exact, see LerJson). A body that is not JSON (an empty one
    // included, one of a content type that is not JSON's, one nested too deep) raises EHttp naming the
    // service and the status, after the answer is written (masked) to the temp folder.
    const nlohmann::json& Json() const;

private:
    RespostaHttp resposta_;
    std::string servico_;
    std::string metodo_;
    std::string url_;
    std::vector<std::string> segredos_;
    mutable std::optional<nlohmann::json> json_;
};

} // namespace fw
