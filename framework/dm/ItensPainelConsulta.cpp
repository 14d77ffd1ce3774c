#include "framework/dm/ItensPainelConsulta.h"

#include <utility>

namespace fw {

ItemParam ItemEmpresaConsulta(TipoItemParam tipo) {
    return {.alias = "pCodigoEmpresa",
            .caption = "Empresa",
            .tipo = tipo,
            .dicionario = "CODIGOEMPRESA",
            .requerido = true};
}

ItemParam ItemFilialConsulta() {
    return {.alias = "pCodigoEstab",
            .caption = "Filial",
            .tipo = TipoItemParam::Inclusao,
            .dicionario = "CODIGOESTAB"};
}

ItemParam ItemDataConsulta(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA",
            .requerido = true};
}

ItemParam ItemDataCondicionalConsulta(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .tipo = TipoItemParam::Data,
            .dicionario = "DICDATA",
            .habilitado = false};
}

ItemParam ItemSimNaoConsulta(std::string alias, std::string caption) {
    return {.alias = std::move(alias),
            .caption = std::move(caption),
            .dicionario = "DICSIMNAO",
            .padrao = "0",
            .requerido = true};
}

} // namespace fw
