#pragma once
// One field of a line of a layout file: what the layout declares of it (name, kind, width, decimals) and
// the value the current line holds, converted when the line is read so that a bad value stops at its line.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Variant.h"

#include <string>
#include <string_view>
#include <variant>

namespace fw {

enum class TipoCampoLeiaute { Texto, Data, Numero };

class TColuna {
public:
    TColuna(std::string nome, TipoCampoLeiaute tipo, int largura, int decimais = 0);

    const std::string& Nome() const { return nome_; }
    TipoCampoLeiaute Tipo() const { return tipo_; }
    int Largura() const { return largura_; }
    int Decimais() const { return decimais_; }

    // Takes the line's text for the field. A date must be DDMMYYYY and a number digits with at most the
    // declared decimals after a decimal comma, without digit grouping; an empty text is an empty value.
    // Throws EConversao saying what the field should hold.
    void Atribuir(std::string texto);

    const std::string& AsString() const { return texto_; }
    bool IsNull() const { return texto_.empty(); }
    // An empty number reads as 0.
    Decimal AsDecimal() const;
    double AsFloat() const { return AsDecimal().ToDouble(); }
    // An empty date reads as the zero date.
    Data AsDateTime() const;

private:
    std::string nome_;
    TipoCampoLeiaute tipo_;
    int largura_;
    int decimais_;
    std::string texto_;
    std::variant<std::monostate, Decimal, Data> valor_;
};

} // namespace fw
