#pragma once
// Number and date formatting for screens and reports, always in the Brazilian profile (decimal comma,
// thousands dot, dd/mm/yyyy, Portuguese names), never in the process locale, so that a report reads the
// same on every machine.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Numeric patterns: '0' a digit always shown, '#' a digit shown only when significant, '.' the decimal
// point (written ','), ',' anywhere asks for thousands grouping (written '.'), '...' and "..." literal text,
// any other character copied. "positive;negative;zero": the negative section replaces the minus sign; an
// empty or missing negative section means the positive one with a leading '-'; a value that rounds to zero
// takes the zero section, or the positive one. Rounds half away from zero to the pattern's decimals; the
// first integer placeholder takes the digits the others have no room for. An empty pattern gives the shortest
// text up to 15 significant digits ("1234,5").
std::string FormatFloat(std::string_view padrao, const Decimal& v);
// A numeric pattern read once, for formatting many values with it (FormatFloat reads it on every call).
class FormatoNumerico {
public:
    explicit FormatoNumerico(std::string_view padrao);
    std::string Formatar(const Decimal& v) const;

    // What one section asks for; its text is padrao_[inicio, inicio + tamanho).
    struct Secao {
        std::size_t inicio = 0, tamanho = 0;
        int posicoesInteiras = 0; // placeholders before the decimal point
        int minimoInteiros = 0;   // digits always shown before the point (from the first '0' on)
        int casas = 0;            // placeholders after the point: the rounding
        int minimoCasas = 0;      // decimals always shown (up to the last '0')
        bool milhar = false;
        // Only placeholders between literal text without quotes: written straight from the digits.
        bool simples = false;
        std::size_t inicioNumero = 0, fimNumero = 0; // the placeholders, within the section
    };

private:
    const Secao* SecaoPresente(std::size_t i) const;

    std::string padrao_;
    std::vector<Secao> secoes_; // as written; an empty section stands for a missing one
};
// Through Decimal::FromDouble, so 0.1 + 0.2 formats as 0.3 does; raises EDecimal on NaN or infinity.
std::string FormatFloat(std::string_view padrao, double v);
// A natured pattern for the other nature: its positive and negative sections swapped
// ("#,##0.00D;#,##0.00C" -> "#,##0.00C;#,##0.00D"), a zero section kept last; a pattern of one section
// comes back as it is. A ';' inside quotes is literal text.
std::string InverterSecoesFormato(std::string_view padrao);

// Date patterns (letters in any case): d dd ddd dddd, m mm mmm mmmm (minutes right after h or hh),
// yy yyyy, h hh, n nn, s ss, z zzz, am/pm and a/p (12-hour clock when present), c for
// "dd/mm/yyyy hh:nn:ss" without the time at midnight, '/' and ':' as they are, '...' and "..." literal text.
// An empty pattern formats as c.
std::string FormatDateTime(std::string_view padrao, const DataHora& v);
std::string FormatDateTime(std::string_view padrao, Data v);

// "Janeiro".."Dezembro" and "Jan".."Dez"; ENError outside 1..12.
std::string MesExtenso(int mes);
std::string MesAbreviado(int mes);
// "1º Semestre", "2º Semestre"; "1º Trimestre".."4º Trimestre"; ENError outside the range.
std::string NomeSemestre(int semestre);
std::string NomeTrimestre(int trimestre);

struct TnSemestre {
    // 1 for January..June, 2 for July..December; ENError outside 1..12.
    static int DoMes(int mes);
    static std::string Nome(int semestre) { return NomeSemestre(semestre); }
};

// Names an enumeration declared as a table of members and display names.
template <class E> struct TnEnumTipo {
    std::vector<std::pair<E, std::string_view>> itens;

    // Raises EConversao for a value missing from the table.
    std::string_view Nome(E valor) const {
        for (const auto& [e, nome] : itens)
            if (e == valor) return nome;
        throw EConversao("Valor fora da enumeração");
    }
    // The member of that name, ignoring case (accented letters too).
    std::optional<E> Valor(std::string_view nome) const {
        const std::string procurado = MaiusculaBR(nome);
        for (const auto& [e, n] : itens)
            if (MaiusculaBR(n) == procurado) return e;
        return std::nullopt;
    }
};

} // namespace fw
