/*
 * Compiles a text of row conditions, such as condMAIOR(VALOR;100);condIN(TIPO;A;B), into terms and
 * evaluates them on a row's fields. Leitor reads the text once, left to right, moving pos_
 * forward, and turns a syntax error into ECondicaoInvalida. Avaliar then fetches each term's field
 * through AcessoCampos and AvaliarTermo compares it with the term's values. A row passes when all
 * terms hold, so a condition without terms accepts any row.
 */
#include "framework/dm/CondicaoLinha.h"

#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/base/Variant.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/LiteraisSQL.h"

#include <algorithm>
#include <array>
#include <compare>
#include <fmt/format.h>
#include <optional>
#include <utility>

namespace fw {

ECondicaoInvalida::ECondicaoInvalida(std::size_t posicao, std::string_view motivo, std::string_view texto)
    : ENError(fmt::format("Condição de linha inválida na posição {}: {} em \"{}\"", posicao, motivo,
                          TrechoParaMensagem(texto))),
      posicao_(posicao) {}

namespace {

bool EhBrancoCondicao(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EhLetra(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EhCaractereCampo(char c) {
    return EhLetra(c) || (c >= '0' && c <= '9') || c == '_';
}

class Leitor {
public:
    explicit Leitor(std::string_view texto) : texto_(texto) {}

    // Blank text gives no terms. A ';' must be followed by another term, so a trailing one fails
    // with "esperado cond".
    std::vector<CondicaoLinha::Termo> Termos() {
        std::vector<CondicaoLinha::Termo> termos;
        PularBrancos();
        if (Fim()) return termos;
        for (;;) {
            termos.push_back(Termo());
            PularBrancos();
            if (Fim()) return termos;
            Esperar(';');
            PularBrancos();
        }
    }

private:
    CondicaoLinha::Termo Termo() {
        const auto inicio = pos_;
        if (texto_.size() - pos_ < 4 || !MesmoTexto(texto_.substr(pos_, 4), "cond"))
            Falhar(inicio, "esperado \"cond\"");
        pos_ += 4;
        const auto inicioNome = pos_;
        // The name must follow "cond" directly: a blank there leaves it empty, and Operador
        // rejects it.
        while (!Fim() && EhLetra(Atual()))
            ++pos_;
        const auto operador = Operador(texto_.substr(inicioNome, pos_ - inicioNome), inicio);
        PularBrancos();
        Esperar('(');
        // The field name is read inside this initializer, so pos_ already stands past it when the
        // loop looks for ';'.
        CondicaoLinha::Termo termo{operador, CampoCondicaoLinha(), {}};
        while (!Fim() && Atual() == ';') {
            ++pos_;
            // Each ';' adds a value, even an empty one: condIGUAL(X;) has one empty value, while
            // condIGUAL(X) has none and fails the count.
            termo.valores.push_back(Valor());
        }
        Esperar(')');
        ConferirQuantidade(termo, inicio);
        return termo;
    }

    CondicaoLinha::Operador Operador(std::string_view nome, std::size_t inicio) const {
        using Op = CondicaoLinha::Operador;
        static constexpr std::array<std::pair<std::string_view, Op>, 5> nomes{{{"MAIOR", Op::Maior},
                                                                               {"MENOR", Op::Menor},
                                                                               {"IGUAL", Op::Igual},
                                                                               {"DIFERENTE", Op::Diferente},
                                                                               {"IN", Op::In}}};
        for (const auto& [texto, op] : nomes)
            if (MesmoTexto(nome, texto)) return op;
        Falhar(inicio, fmt::format("condição desconhecida \"cond{}\"", nome));
    }

    std::string CampoCondicaoLinha() {
        PularBrancos();
        const auto inicio = pos_;
        while (!Fim() && EhCaractereCampo(Atual()))
            ++pos_;
        if (pos_ == inicio) Falhar(inicio, "esperado o nome do campo");
        std::string campo(texto_.substr(inicio, pos_ - inicio));
        PularBrancos();
        return campo;
    }

    // There is no quoting or escape, so a value cannot contain ';' or parentheses.
    std::string Valor() {
        const auto inicio = pos_;
        while (!Fim() && Atual() != ';' && Atual() != ')') {
            if (Atual() == '(') Falhar(pos_, "\"(\" dentro de um valor");
            ++pos_;
        }
        return Trim(texto_.substr(inicio, pos_ - inicio));
    }

    // Runs after the closing parenthesis but reports the start of the term. AvaliarTermo relies on
    // this check when it calls front().
    void ConferirQuantidade(const CondicaoLinha::Termo& termo, std::size_t inicio) const {
        const bool lista = termo.operador == CondicaoLinha::Operador::In;
        if (lista ? termo.valores.empty() : termo.valores.size() != 1)
            Falhar(inicio, lista ? "condIN precisa de ao menos um valor"
                                 : fmt::format("esperado um valor, há {}", termo.valores.size()));
    }

    void Esperar(char c) {
        if (Fim() || Atual() != c) Falhar(pos_, fmt::format("esperado \"{}\"", c));
        ++pos_;
    }

    void PularBrancos() {
        while (!Fim() && EhBrancoCondicao(Atual()))
            ++pos_;
    }

    bool Fim() const { return pos_ >= texto_.size(); }
    char Atual() const { return texto_[pos_]; }

    [[noreturn]] void Falhar(std::size_t pos, std::string_view motivo) const {
        // pos_ counts from 0 and the message from 1.
        throw ECondicaoInvalida(pos + 1, motivo, texto_);
    }

    std::string_view texto_;
    std::size_t pos_ = 0;
};

// Text that parses as a number counts as one, so a text field can also be compared by value.
std::optional<Decimal> ComoNumero(const Variant& v) {
    if (v.IsNumero()) return v.AsDecimal();
    if (const auto* texto = v.Get<std::string>()) return Decimal::TryParse(Trim(*texto));
    return std::nullopt;
}

// nullopt for a null field, which has no order.
std::optional<std::strong_ordering> Comparar(const Variant& campo, const std::string& valor) {
    if (campo.IsNull()) return std::nullopt;
    const auto numeroCampo = ComoNumero(campo);
    const auto numeroValor = Decimal::TryParse(valor);
    // Numeric order needs both sides to be numbers: 10 is greater than "9", but against "9a" the
    // comparison is textual and "10" comes first.
    if (numeroCampo && numeroValor) return *numeroCampo <=> *numeroValor;
    return campo.AsString() <=> valor;
}

bool Igual(const Variant& campo, const std::string& valor) {
    // A null field equals just the empty value, so condIGUAL(X;) accepts null, and
    // condDIFERENTE(X;5) is true for it.
    if (campo.IsNull()) return valor.empty();
    return Comparar(campo, valor) == std::strong_ordering::equal;
}

bool AvaliarTermo(const CondicaoLinha::Termo& termo, const Variant& campo) {
    using Op = CondicaoLinha::Operador;
    const auto& valores = termo.valores;
    switch (termo.operador) {
    case Op::Maior:
        // A null field yields nullopt, which equals no ordering, so both Maior and Menor are false
        // for it.
        return Comparar(campo, valores.front()) == std::strong_ordering::greater;
    case Op::Menor:
        return Comparar(campo, valores.front()) == std::strong_ordering::less;
    case Op::Igual:
        return Igual(campo, valores.front());
    case Op::Diferente:
        return !Igual(campo, valores.front());
    case Op::In:
        return std::any_of(valores.begin(), valores.end(), [&](const auto& v) { return Igual(campo, v); });
    }
    return false;
}

// Reads from the dataset as it stands at the time of the call, through a reference that must stay
// valid. A field that does not exist gives nullopt, which is distinct from an existing field
// holding null.
class CamposDaLinha : public AcessoCampos {
public:
    explicit CamposDaLinha(const TnClientDataSet& ds) : ds_(ds) {}
    std::optional<Variant> Valor(std::string_view campo) const override {
        const auto* field = ds_.FindField(campo);
        if (!field) return std::nullopt;
        return field->Value();
    }

private:
    const TnClientDataSet& ds_;
};

} // namespace

CondicaoLinha CondicaoLinha::Compilar(std::string_view texto) {
    CondicaoLinha condicao;
    condicao.termos_ = Leitor(texto).Termos();
    return condicao;
}

bool CondicaoLinha::Avaliar(const AcessoCampos& campos) const {
    // Stops at the first false term, so an unknown field raises only when every term before it
    // holds.
    return std::all_of(termos_.begin(), termos_.end(), [&](const Termo& termo) {
        const auto valor = campos.Valor(termo.campo);
        if (!valor) throw ENError(fmt::format("Campo {} da condição de linha não existe", termo.campo));
        return AvaliarTermo(termo, *valor);
    });
}

bool CondicaoLinha::Avaliar(const TnClientDataSet& ds) const {
    return Avaliar(CamposDaLinha(ds));
}

} // namespace fw
