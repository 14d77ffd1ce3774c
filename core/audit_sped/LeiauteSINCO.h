#pragma once
// The fixed-width text files the Receita Federal's SINCO collection program reads: the byte layout of each
// file as a table of fields, and the rules that turn values into their fields. A line is built in UTF-8,
// one character per position, and written in Windows-1252 with CR LF after it.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

enum class TipoCampoSINCO {
    // Cut to the field's width and filled with blanks on the right.
    Texto,
    // A code or a date: filled with blanks on the right; one that does not fit is an error, never cut.
    Codigo,
    // Cents without separator, filled with zeros on the left; one that does not fit is an error.
    Valor,
};

struct CampoSINCO {
    std::string_view nome;
    int posicao = 0;
    int tamanho = 0;
    TipoCampoSINCO tipo = TipoCampoSINCO::Texto;
};

inline constexpr std::array<CampoSINCO, 5> kLeiautePlanoSINCO{{
    {"DATACADASTRO", 1, 8, TipoCampoSINCO::Codigo},
    {"CONTA", 9, 28, TipoCampoSINCO::Codigo},
    {"TIPO", 37, 1, TipoCampoSINCO::Codigo},
    {"CONTASUPERIOR", 38, 28, TipoCampoSINCO::Codigo},
    {"DESCRICAO", 66, 45, TipoCampoSINCO::Texto},
}};

inline constexpr std::array<CampoSINCO, 3> kLeiauteCentroCustoSINCO{{
    {"DATA", 1, 8, TipoCampoSINCO::Codigo},
    {"CENTROCUSTO", 9, 28, TipoCampoSINCO::Codigo},
    {"DESCRICAO", 37, 45, TipoCampoSINCO::Texto},
}};

inline constexpr std::array<CampoSINCO, 9> kLeiauteLancaSINCO{{
    {"DATA", 1, 8, TipoCampoSINCO::Codigo},
    {"CONTA", 9, 28, TipoCampoSINCO::Codigo},
    {"CENTROCUSTO", 37, 28, TipoCampoSINCO::Codigo},
    {"CONTRAPARTIDA", 65, 28, TipoCampoSINCO::Codigo},
    {"VALOR", 93, 17, TipoCampoSINCO::Valor},
    {"NATUREZA", 110, 1, TipoCampoSINCO::Codigo},
    {"CHAVE", 111, 12, TipoCampoSINCO::Codigo},
    {"RESERVADO", 123, 12, TipoCampoSINCO::Codigo},
    {"HISTORICO", 135, 150, TipoCampoSINCO::Texto},
}};

inline constexpr std::array<CampoSINCO, 8> kLeiauteSaldoSINCO{{
    {"DATA", 1, 8, TipoCampoSINCO::Codigo},
    {"CONTA", 9, 28, TipoCampoSINCO::Codigo},
    {"SALDOANTERIOR", 37, 17, TipoCampoSINCO::Valor},
    {"LADOANTERIOR", 54, 1, TipoCampoSINCO::Codigo},
    {"DEBITO", 55, 17, TipoCampoSINCO::Valor},
    {"CREDITO", 72, 17, TipoCampoSINCO::Valor},
    {"SALDOATUAL", 89, 17, TipoCampoSINCO::Valor},
    {"LADOATUAL", 106, 1, TipoCampoSINCO::Codigo},
}};

// Each field starts where the one before it ends.
consteval bool ContiguoSINCO(std::span<const CampoSINCO> leiaute) {
    int posicao = 1;
    for (const auto& c : leiaute) {
        if (c.posicao != posicao || c.tamanho <= 0) return false;
        posicao += c.tamanho;
    }
    return true;
}
consteval int LarguraSINCO(std::span<const CampoSINCO> leiaute) {
    return leiaute.back().posicao + leiaute.back().tamanho - 1;
}
static_assert(ContiguoSINCO(kLeiautePlanoSINCO) && LarguraSINCO(kLeiautePlanoSINCO) == 110);
static_assert(ContiguoSINCO(kLeiauteCentroCustoSINCO) && LarguraSINCO(kLeiauteCentroCustoSINCO) == 81);
static_assert(ContiguoSINCO(kLeiauteLancaSINCO) && LarguraSINCO(kLeiauteLancaSINCO) == 284);
static_assert(ContiguoSINCO(kLeiauteSaldoSINCO) && LarguraSINCO(kLeiauteSaldoSINCO) == 106);

// The values of a line in the layout's order; the line in UTF-8, without its line end. Control characters
// become blanks (a line break in a history would split the record). Throws ENError naming the field when a
// code or an amount does not fit.
std::string MontarLinhaSINCO(std::span<const CampoSINCO> leiaute, std::span<const std::string> valores);
// The same line appended to `destino`, in one pass over the values.
void AcrescentarLinhaSINCO(std::string& destino, std::span<const CampoSINCO> leiaute,
                           std::span<const std::string_view> valores);

// "ddmmyyyy"; the zero date is 30/12/1899.
std::string DataSINCO(fw::Data data);
// The amount without sign in cents: 3.5 -> "350" (the layout fills it).
std::string ValorSINCO(const fw::Decimal& valor);

// The two forms of an account or cost-centre code: 1 the classification without dots followed by the code
// (3.1 and 7 -> "317"), 2 the code alone.
enum class FormaCodigoSINCO { ClassificacaoECodigo = 1, Codigo = 2 };
// Any value other than 2 is the first form.
FormaCodigoSINCO FormaCodigoSINCODe(int valor);
std::string CodigoSINCO(FormaCodigoSINCO forma, std::string_view classificacao, std::int64_t codigo);
std::string SemPontosSINCO(std::string_view texto);

} // namespace vorn
