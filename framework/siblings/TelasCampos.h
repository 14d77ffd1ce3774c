#pragma once
// Short builders for the declarations of the sibling modules' stand-in screens.

#include "framework/dm/DeclaracaoTela.h"

#include <string>
#include <utility>

namespace fw::irmaos {

// A field defined here rather than by a dictionary entry.
inline CampoTela Campo(std::string nome, std::string caption, TipoCampo tipo, int tamanho = 0) {
    return {.nome = std::move(nome),
            .definicao = TnFieldDefinicao{.caption = std::move(caption), .tipo = tipo, .tamanho = tamanho}};
}

inline CampoTela CampoTexto(std::string nome, std::string caption, int tamanho) {
    return Campo(std::move(nome), std::move(caption), TipoCampo::String, tamanho);
}

inline CampoTela CampoDecimal(std::string nome, std::string caption, int precisao, int escala) {
    return {.nome = std::move(nome),
            .definicao = TnFieldDefinicao{.caption = std::move(caption),
                                          .tipo = TipoCampo::FMTBcd,
                                          .precisao = precisao,
                                          .escala = escala}};
}

// A field taken from the dictionary entry `dicionario` (the field's own name when empty).
inline CampoTela CampoDicionario(std::string nome, std::string dicionario = {}, std::string caption = {}) {
    CampoTela c{.nome = std::move(nome), .dicionario = std::move(dicionario)};
    if (!caption.empty()) c.caption = std::move(caption);
    return c;
}

inline CampoTela Obrigatorio(CampoTela c) {
    c.required = true;
    return c;
}

// A register's menu entry, under "10 Cadastros\<grupo>".
inline EntradaMenu MenuCadastro(std::string grupo, std::string caption, int ordem) {
    return {.categoria = "10 Cadastros\\" + grupo, .caption = std::move(caption), .ordem = ordem};
}

// A lookup's entry only names the class: it makes no menu item and needs no right.
inline EntradaMenu MenuConsulta(EntradaMenu menu) {
    menu.caption = "Consulta de " + menu.caption;
    return EntradaConsulta(std::move(menu));
}

// The lookup twin of a stand-in register: its entry, "Consulta de" the register's, only names the class;
// fields of the dictionary types `tipos` look their values up in it.
inline ConsultaTela Consulta(std::string classe, const EntradaMenu& menuCadastro,
                             std::vector<std::string> tipos = {}, std::string camposChave = {},
                             std::string campoResultado = {}) {
    return {.classe = std::move(classe),
            .menus = {MenuConsulta(menuCadastro)},
            .tipos = std::move(tipos),
            .campoResultado = std::move(campoResultado),
            .camposChave = std::move(camposChave)};
}

} // namespace fw::irmaos
