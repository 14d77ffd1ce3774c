#pragma once
// The least LCTOCTB the accounting services read, for their tests: the entries module owns the table and
// this test binary does not link it.

#include "framework/db/Esquema.h"

namespace fw::teste {

inline TabelaDef TabelaLctoCtbTeste() {
    const auto coluna = [](const char* nome, TipoColuna tipo, int tamanho = 0, int escala = 0) {
        return ColunaDef{.nome = nome, .tipo = tipo, .tamanho = tamanho, .escala = escala};
    };
    return {.nome = "LCTOCTB",
            .colunas = {{.nome = "CODIGOEMPRESA", .tipo = TipoColuna::Smallint, .notNull = true},
                        {.nome = "CHAVELCTOCTB", .tipo = TipoColuna::Bigint, .notNull = true},
                        coluna("CODIGOESTAB", TipoColuna::Smallint),
                        coluna("DATALCTOCTB", TipoColuna::Date),
                        coluna("TIPOLANCAMENTO", TipoColuna::Texto, 2),
                        coluna("CONTACTBDEB", TipoColuna::Bigint),
                        coluna("CONTACTBCRED", TipoColuna::Bigint),
                        coluna("VALORLCTOCTB", TipoColuna::Decimal, 18, 2),
                        coluna("CODIGOUSUARIO", TipoColuna::Integer),
                        coluna("CODIGOLOTECTB", TipoColuna::Integer),
                        coluna("TRANSCTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CHAVELCTOCTB"}};
}

} // namespace fw::teste
