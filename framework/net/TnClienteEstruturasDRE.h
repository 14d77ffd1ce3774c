#pragma once
// The client of the maker's data service that publishes ready-made statement structures. The service is
// configured in section "EstruturasDRE" (see TnHTTP::DaConfiguracao: Url is the service's host, no
// default; an optional Token comes from segredos.ini and is never logged).
//
// The reply: {"data": [{"chave": ..., "valor": <text or object>}, ...]}; "valor" of the first record holds
// {"estruturasdisponiveis": [<structure>, ...]}. A structure's first member is its code and its second its
// description, taken by position, so the document is read keeping member order.

#include "framework/net/TnApi.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fw {

class TnConfig;

struct EstruturaDREDisponivel {
    std::int64_t codigo = 0;
    std::string descricao;
    // The structure's whole JSON object, members in the order they came.
    std::string dados;
};

class TnClienteEstruturasDRE {
public:
    static constexpr const char* kSecao = "EstruturasDRE";
    static constexpr const char* kCaminho = "/api/v1/Item/pegar/DREESTRUTURASV1.0";

    // Throws ENError when the section has no valid Url.
    explicit TnClienteEstruturasDRE(const TnConfig& config);
    explicit TnClienteEstruturasDRE(TnApi api) : api_(std::move(api)) {}

    // GET of kCaminho under the host with Accept "application/json". Raises the errors of TnApi and EHttp
    // for a body that is not JSON. A "valor" that does not parse, or holds no list, gives an empty list;
    // elements that are not objects with a whole-number first member are left out.
    std::vector<EstruturaDREDisponivel> Listar();

private:
    TnApi api_;
};

} // namespace fw
