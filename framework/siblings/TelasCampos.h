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

// Shown from the query, never written.
inline CampoTela SoLeitura(CampoTela c) {
    c.readOnly = true;
    return c;
}

inline CampoTela Obrigatorio(CampoTela c) {
    c.required = true;
    return c;
}

// A register's menu entry, under "10 Cadastros\<grupo>".
inline AcaoMenu MenuCadastro(std::string grupo, std::string caption, int ordem) {
    return {.categoria = "10 Cadastros\\" + grupo, .caption = std::move(caption), .ordem = ordem};
}

// A lookup's entry only names the class: it makes no menu item and needs no right.
inline AcaoMenu MenuConsulta(AcaoMenu menu) {
    menu.caption = "Consulta de " + menu.caption;
    menu.criarMenu = false;
    menu.controlaDireito = false;
    return menu;
}

// The lookup twin's declaration: the register's, with the lookup's menu entry.
inline DeclaracaoTela DeclaracaoConsulta(const DeclaracaoTela& cadastro) {
    DeclaracaoTela consulta = cadastro;
    consulta.classeConsulta.clear();
    consulta.detalhes.clear();
    if (cadastro.menu) consulta.menu = MenuConsulta(*cadastro.menu);
    return consulta;
}

} // namespace fw::irmaos
