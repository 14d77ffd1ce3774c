#pragma once
// Short builders for the column lists of the sibling modules' stand-in tables.

#include "framework/db/Esquema.h"

#include <string>

namespace fw::irmaos {

inline ColunaDef ColunaTabela(std::string nome, TipoColuna tipo, int tamanho = 0, int escala = 0) {
    return {.nome = std::move(nome), .tipo = tipo, .tamanho = tamanho, .escala = escala};
}

// Key columns and columns every row must fill.
inline ColunaDef Obrigatoria(std::string nome, TipoColuna tipo, int tamanho = 0, int escala = 0) {
    return {.nome = std::move(nome), .tipo = tipo, .tamanho = tamanho, .escala = escala, .notNull = true};
}

inline ColunaDef Texto(std::string nome, int tamanho) {
    return ColunaTabela(std::move(nome), TipoColuna::Texto, tamanho);
}

} // namespace fw::irmaos
