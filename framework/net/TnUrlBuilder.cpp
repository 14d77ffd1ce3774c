#include "framework/net/TnUrlBuilder.h"

#include "framework/base/Erros.h"
#include "framework/net/UrlHttp.h"

#include <fmt/format.h>

namespace fw {

TnUrlBuilder::TnUrlBuilder(std::string_view urlBase) {
    AnalisarUrl(urlBase);
    if (urlBase.find('#') != std::string_view::npos)
        throw ENError(fmt::format("A URL base não pode ter fragmento (#): {}", UrlParaMensagem(urlBase)));
    const auto interrogacao = urlBase.find('?');
    caminho_ = std::string(urlBase.substr(0, interrogacao));
    if (interrogacao != std::string_view::npos) consulta_ = std::string(urlBase.substr(interrogacao + 1));
}

TnUrlBuilder& TnUrlBuilder::Segmento(std::string_view texto) {
    if (texto.empty() || texto == "." || texto == "..")
        throw ENError(fmt::format("Segmento de URL inválido: \"{}\"", texto));
    if (caminho_.empty() || caminho_.back() != '/') caminho_ += '/';
    caminho_ += CodificarComponenteUrl(texto);
    return *this;
}

TnUrlBuilder& TnUrlBuilder::Segmentos(const std::vector<std::string>& textos) {
    for (const auto& t : textos)
        Segmento(t);
    return *this;
}

TnUrlBuilder& TnUrlBuilder::Parametro(std::string_view nome, std::string_view valor) {
    if (!consulta_.empty() && consulta_.back() != '&') consulta_ += '&';
    consulta_ += CodificarComponenteUrl(nome);
    consulta_ += '=';
    consulta_ += CodificarComponenteUrl(valor);
    return *this;
}

TnUrlBuilder& TnUrlBuilder::Parametros(const ParametrosUrl& parametros) {
    for (const auto& [nome, valor] : parametros)
        Parametro(nome, valor);
    return *this;
}

std::string TnUrlBuilder::Url() const {
    return consulta_.empty() ? caminho_ : caminho_ + '?' + consulta_;
}

} // namespace fw
