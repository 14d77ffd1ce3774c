#pragma once
// The fields the card configuration registers share: company and establishment from the selection, the
// acquirer and the brand looked up in the platform's registers, the accounting table of the company.

#include "framework/dm/DeclaracaoTela.h"

#include <string>

namespace vorn {

inline constexpr const char* kMenuCfgEquals =
    "00 Áreas de Trabalho\\02 Conciliação de Cartão\\01 Configurações";
inline constexpr const char* kAreaTrabalhoCartao = "TVornDPAreaTrabalhoConciliacaoCartao";

inline fw::CampoTela CampoEmpresaCfgEquals() {
    return {.nome = "CODIGOEMPRESA", .visible = false};
}
inline fw::CampoTela CampoEstabCfgEquals() {
    return {.nome = "CODIGOESTAB", .visible = false};
}
inline fw::CampoTela CampoOperadoraCfgEquals(bool visivel = true) {
    return {.nome = "CODIGOOPERADORA", .required = true, .visible = visivel};
}
inline fw::CampoTela CampoBandeiraCfgEquals(bool visivel = true) {
    return {.nome = "CODIGOBANDEIRA", .required = true, .visible = visivel};
}
inline fw::CampoTela CampoTabelaCtbCfgEquals(std::string nome, std::string caption, bool required) {
    return {.nome = std::move(nome),
            .dicionario = "CODIGOTABCTBFIS",
            .caption = std::move(caption),
            .hint = "Informe a tabela contábil",
            .required = required};
}

} // namespace vorn
