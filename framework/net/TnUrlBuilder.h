#pragma once
// Builds a request URL from a base URL (configuration), path segments and query parameters. Every piece of
// text is percent-encoded on its own, so that no value can add a segment, a parameter or a fragment.

#include "framework/net/TiposHttp.h"

#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnUrlBuilder {
public:
    // http or https with a host (ENError otherwise); its path and query are kept as given.
    explicit TnUrlBuilder(std::string_view urlBase);

    // One segment, '/' included, encoded. Throws ENError for "", "." and "..", which would point the
    // request at another resource.
    TnUrlBuilder& Segmento(std::string_view texto);
    TnUrlBuilder& Segmentos(const std::vector<std::string>& textos);
    // Added after the base's own query, in the order given.
    TnUrlBuilder& Parametro(std::string_view nome, std::string_view valor);
    TnUrlBuilder& Parametros(const ParametrosUrl& parametros);

    std::string Url() const;

private:
    std::string caminho_;
    std::string consulta_;
};

} // namespace fw
