#pragma once
// The conditions that show a row action only on some rows: "condMAIOR(CHAVELCTOCTB;0)",
// "condIN(STYLE;1;3;0)". Several are joined by ";" and must all hold:
// "condMAIOR(CHAVELCTOCTB;0);condIGUAL(EXIBEEDITAR;1)".
//
//   condMAIOR(F;v)  condMENOR(F;v)  condIGUAL(F;v)  condDIFERENTE(F;v)  condIN(F;v1;v2;...)
//
// Names ignore ASCII case; blanks around names, values and separators are dropped. Values are written
// bare, up to the next ";" or ")". A value compares as a number (exact decimal) when both the field's
// value and the written value are numbers, as text (byte by byte) otherwise. A null field equals only the
// empty value and is neither greater nor less than anything.

#include "framework/base/Erros.h"
#include "framework/data/ExpressaoFiltro.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnClientDataSet;

class ECondicaoInvalida : public ENError {
public:
    ECondicaoInvalida(std::size_t posicao, std::string_view motivo, std::string_view texto);
    // 1-based byte position in the text where the problem was found.
    std::size_t Posicao() const { return posicao_; }

private:
    std::size_t posicao_;
};

class CondicaoLinha {
public:
    enum class Operador { Maior, Menor, Igual, Diferente, In };
    struct Termo {
        Operador operador;
        std::string campo;
        std::vector<std::string> valores;
    };

    // No condition: every row passes.
    CondicaoLinha() = default;
    // A blank text gives no condition. Raises ECondicaoInvalida on a bad text.
    static CondicaoLinha Compilar(std::string_view texto);

    bool Vazia() const { return termos_.empty(); }
    const std::vector<Termo>& Termos() const { return termos_; }

    // Raises ENError naming a field the row does not have.
    bool Avaliar(const AcessoCampos& campos) const;
    // Over the dataset's current record.
    bool Avaliar(const TnClientDataSet& ds) const;

private:
    std::vector<Termo> termos_;
};

} // namespace fw
