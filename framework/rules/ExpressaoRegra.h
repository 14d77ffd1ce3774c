#pragma once
// The rule language that screens declare on fields and parameter items (enabled, visible, required,
// forced or proposed value, clear, mask, row style). A rule text is compiled once into a tree and then
// evaluated against a context as often as needed.
//
//   calls        NAME(arg, ...), names ignore ASCII case; unknown names and wrong argument counts are
//                refused when compiling
//   lists        [a, b, ...], only as arguments; functions taking a run of values (AND, OR, IGUAL, IN,
//                SOMAR, SUBTRAIR, MULTIPLICAR, DIVIDIR, EXTERNO after its name) read a list's items in its
//                place
//   literals     "text" or 'text', numbers (12, 12.5, -3) as exact decimals, true, false
//   names        any other bare identifier is a field or item read from the context
//
// Comparing values: a boolean on either side compares both as booleans; a number on either side compares
// both as exact decimals when the other reads as a number; anything else compares as text byte by byte
// (null as the empty text). True values: true, non-zero numbers, texts "S", "True" or a non-zero number.

#include "framework/base/Erros.h"
#include "framework/base/Variant.h"
#include "framework/rules/ContextoRegra.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A text that is not a valid rule, or a rule naming a field its context does not have.
class ERegraInvalida : public ENError {
public:
    // `posicao` counts characters from 1.
    ERegraInvalida(std::size_t posicao, std::string token, const std::string& motivo);
    std::size_t Posicao() const { return posicao_; }
    const std::string& Token() const { return token_; }
    // The same error with the field or item the rule belongs to in front of the text.
    ERegraInvalida NoCampo(std::string_view campo) const;

private:
    ERegraInvalida(std::string mensagem, std::size_t posicao, std::string token);

    std::size_t posicao_;
    std::string token_;
};

// Wraps the boolean reading of a rule's result.
bool RegraVerdadeira(const Variant& v);

class ExpressaoRegra {
public:
    // The empty rule, whose value is null.
    ExpressaoRegra() = default;

    // Throws ERegraInvalida naming the position and the offending token.
    static ExpressaoRegra Compilar(std::string_view texto);

    // Throws ERegraInvalida on a name the context does not have; errors of registered functions pass.
    Variant Avaliar(const ContextoRegra& contexto) const;

    // The fields and items the rule reads, in ASCII upper case, once each, in order of first use.
    std::vector<std::string> Referencias() const;

    bool Vazia() const { return !raiz_; }
    const std::string& Texto() const { return texto_; }

    struct No;

private:
    std::shared_ptr<const No> raiz_;
    std::string texto_;
};

} // namespace fw
