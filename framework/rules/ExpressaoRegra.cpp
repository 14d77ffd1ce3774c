/*
 * Turns the text of a rule into a tree and computes its value against a context. Leitor cuts the
 * text into tokens; Compilador looks one token ahead and builds the nodes by recursive descent,
 * checking function names and argument counts against a table. Valor then walks the tree, calling
 * through the function pointer stored in each call node. Syntax errors therefore appear when
 * compiling, but an unknown field only when a value is asked for, since compiling has no context.
 * The finished tree is constant and shared by copies of the expression.
 */
#include "framework/rules/ExpressaoRegra.h"

#include "framework/base/Texto.h"
#include "framework/rules/TnFieldExpressionFunctions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fmt/format.h>
#include <functional>
#include <optional>
#include <stdexcept>

namespace fw {

namespace {

// The token is empty when the error lies at the end of the text, so the quoted part is left out.
std::string Descrever(std::size_t posicao, const std::string& token, const std::string& motivo) {
    if (token.empty()) return fmt::format("Regra inválida na posição {}: {}", posicao, motivo);
    return fmt::format("Regra inválida na posição {} (\"{}\"): {}", posicao, token, motivo);
}

} // namespace

ERegraInvalida::ERegraInvalida(std::size_t posicao, std::string token, const std::string& motivo)
    : ENError(Descrever(posicao, token, motivo)), posicao_(posicao), token_(std::move(token)) {}

ERegraInvalida::ERegraInvalida(std::string mensagem, std::size_t posicao, std::string token)
    : ENError(std::move(mensagem)), posicao_(posicao), token_(std::move(token)) {}

// what() already holds the position and the token, so only the field's name is put in front; both
// are also carried over as data.
ERegraInvalida ERegraInvalida::NoCampo(std::string_view campo) const {
    return ERegraInvalida(fmt::format("{}: {}", campo, what()), posicao_, token_);
}

// Tries the value as a boolean, then as a number, then as text. A text is true when it is "S" or
// "True" after trimming, or reads as a number other than zero: " S " and "1" are true, "0" and "N"
// are false. Null and dates fall through to false.
bool RegraVerdadeira(const Variant& v) {
    if (auto b = v.Get<bool>()) return *b;
    if (v.IsNumero()) return !v.AsDecimal().IsZero();
    if (auto s = v.Get<std::string>()) {
        const auto t = Trim(*s);
        if (MesmoTexto(t, "S") || MesmoTexto(t, "True")) return true;
        auto d = Decimal::TryParseAny(t);
        return d && !d->IsZero();
    }
    return false;
}

namespace detalhe_regras {
// Declared ahead because a node points to its function while the function's signature takes a
// node.
struct Funcao;
}

// One node of the tree; `tipo` says which members count. A literal uses `valor`, a field uses
// `nome`, a call uses `nome`, `funcao` and `filhos`, and a list only `filhos`. `funcao` points
// into the constant table and is not owned. `posicao` is kept for error messages.
struct ExpressaoRegra::No {
    enum class Tipo { Literal, Campo, Chamada, Lista };
    Tipo tipo = Tipo::Literal;
    Variant valor;
    std::string nome;
    const detalhe_regras::Funcao* funcao = nullptr;
    std::vector<No> filhos;
    std::size_t posicao = 0;
};

using No = ExpressaoRegra::No;

namespace {

Variant Valor(const No& no, const ContextoRegra& ctx);

} // namespace

namespace detalhe_regras {

// A built-in function: how many arguments it takes and from which argument on lists are read item by item
// (-1: none may be a list).
struct Funcao {
    std::string_view nome;
    std::size_t minimo;
    std::size_t maximo;
    // Counted from 0. With 1, as in IGUAL, a call such as IGUAL(UF, ["SP", "RJ"]) is accepted
    // while a list as the first argument is refused; with 0 a list may stand anywhere.
    int listasDesde;
    Variant (*avaliar)(const No& chamada, const ContextoRegra& ctx);
};

} // namespace detalhe_regras

using detalhe_regras::Funcao;

namespace {

// The largest size_t, so no argument count can exceed it.
constexpr std::size_t kSemLimite = static_cast<std::size_t>(-1);

Variant Valor(const No& no, const ContextoRegra& ctx) {
    switch (no.tipo) {
    case No::Tipo::Literal:
        return no.valor;
    case No::Tipo::Campo: {
        auto v = ctx.ValorCampo(no.nome);
        if (!v) throw ERegraInvalida(no.posicao, no.nome, "campo desconhecido");
        return *std::move(v);
    }
    case No::Tipo::Chamada:
        return no.funcao->avaliar(no, ctx);
    case No::Tipo::Lista:
        break;
    }
    // Lists are opened by ParaCada, and compiling refuses them at the root and in arguments read
    // one by one. Arriving here is an error in the program, not in the rule, hence the different
    // exception.
    throw std::logic_error("lista avaliada como valor");
}

// Visits the values of the arguments from `desde` on, a list's items in its place, until `fn` answers false.
void ParaCada(const No& chamada, std::size_t desde, const ContextoRegra& ctx,
              const std::function<bool(Variant&&)>& fn) {
    // When `fn` answers false the whole walk ends, so the arguments left are not evaluated: in
    // OR(true, X) an unknown X raises no error.
    for (std::size_t i = desde; i < chamada.filhos.size(); ++i) {
        const auto& arg = chamada.filhos[i];
        if (arg.tipo != No::Tipo::Lista) {
            if (!fn(Valor(arg, ctx))) return;
            continue;
        }
        // One level is enough, because a list inside a list does not compile.
        for (const auto& item : arg.filhos)
            if (!fn(Valor(item, ctx))) return;
    }
}

std::vector<Variant> ValoresArgumentos(const No& chamada, std::size_t desde, const ContextoRegra& ctx) {
    std::vector<Variant> r;
    // Values are counted first, a list by its items, so the vector allocates only once.
    std::size_t quantos = 0;
    for (std::size_t i = desde; i < chamada.filhos.size(); ++i) {
        const auto& arg = chamada.filhos[i];
        quantos += arg.tipo == No::Tipo::Lista ? arg.filhos.size() : 1;
    }
    r.reserve(quantos);
    // Each value moved in as it is made: an external function's arguments are read on every call.
    ParaCada(chamada, desde, ctx, [&r](Variant&& v) {
        r.push_back(std::move(v));
        return true;
    });
    return r;
}

// The index needs no check: ValidarArgumentos guarantees the minimum count, and the functions test
// for optional arguments before asking for them.
Variant Arg(const No& chamada, std::size_t i, const ContextoRegra& ctx) {
    return Valor(chamada.filhos[i], ctx);
}

std::optional<Decimal> ComoDecimal(const Variant& v) {
    if (v.IsNumero()) return v.AsDecimal();
    if (auto s = v.Get<std::string>()) return Decimal::TryParseAny(Trim(*s));
    return std::nullopt;
}

int Sinal(int c) {
    return (c > 0) - (c < 0);
}

std::optional<Data> ComoData(const Variant& v) {
    if (auto d = v.Get<Data>()) return *d;
    if (auto s = v.Get<std::string>()) return Data::TryParse(Trim(*s));
    return std::nullopt;
}

// Answers -1, 0 or 1, choosing how to compare by the types in a fixed order: boolean, date,
// number, text. If either side is a boolean both are read as conditions. The number 10 against "9"
// compares as numbers and gives 1, but two texts stay texts, so "10" comes before "9". When one
// side cannot be read as the chosen date or number, the comparison moves on to the next kind.
int Comparar(const Variant& a, const Variant& b) {
    if (a.Tipo() == TipoValor::Bool || b.Tipo() == TipoValor::Bool)
        return static_cast<int>(RegraVerdadeira(a)) - static_cast<int>(RegraVerdadeira(b));
    // A date against a date literal ("01/01/2015") goes by the calendar, not by the text.
    if (a.Tipo() == TipoValor::Data || b.Tipo() == TipoValor::Data) {
        auto da = ComoData(a);
        auto db = ComoData(b);
        // A null date has no place in the calendar, so it skips this comparison.
        if (da && db && !da->IsNull() && !db->IsNull()) return Sinal(da->Serial() - db->Serial());
    }
    if (a.IsNumero() || b.IsNumero()) {
        auto da = ComoDecimal(a);
        auto db = ComoDecimal(b);
        if (da && db) return *da < *db ? -1 : (*db < *da ? 1 : 0);
    }
    return Sinal(a.AsString().compare(b.AsString()));
}

// Stricter than trimming: a text of only spaces is not empty here, nor are zero and false.
bool EhVazio(const Variant& v) {
    if (v.IsNull()) return true;
    if (auto s = v.Get<std::string>()) return s->empty();
    if (auto d = v.Get<Data>()) return d->IsNull();
    if (auto d = v.Get<DataHora>()) return d->IsNull();
    return false;
}

// Screens also write IF(condição) alone, meaning the condition itself; IF(c, a) answers null when c fails.
Variant FnIf(const No& c, const ContextoRegra& ctx) {
    const bool verdadeiro = RegraVerdadeira(Arg(c, 0, ctx));
    if (c.filhos.size() == 1) return verdadeiro;
    // Only the chosen branch is evaluated, so an unknown field in the other one raises no error.
    if (verdadeiro) return Arg(c, 1, ctx);
    return c.filhos.size() > 2 ? Arg(c, 2, ctx) : Variant();
}

Variant FnNot(const No& c, const ContextoRegra& ctx) {
    return !RegraVerdadeira(Arg(c, 0, ctx));
}

Variant FnAnd(const No& c, const ContextoRegra& ctx) {
    bool r = true;
    // The assignment is intended: it keeps the latest answer and also returns it, so the walk ends
    // at the first false. With no values, as in AND([]), the initial true stands.
    ParaCada(c, 0, ctx, [&r](const Variant& v) { return r = RegraVerdadeira(v); });
    return r;
}

Variant FnOr(const No& c, const ContextoRegra& ctx) {
    bool r = false;
    // The reverse of FnAnd: the walk ends at the first true, and no values leave false.
    ParaCada(c, 0, ctx, [&r](const Variant& v) { return !(r = RegraVerdadeira(v)); });
    return r;
}

// IGUAL and IN: the first value equals any of the others.
Variant FnIgual(const No& c, const ContextoRegra& ctx) {
    // Evaluated once and compared with each candidate; IN(X, []) has none and gives false.
    const auto x = Arg(c, 0, ctx);
    bool r = false;
    ParaCada(c, 1, ctx, [&](const Variant& v) { return !(r = Comparar(x, v) == 0); });
    return r;
}

template <class Teste> Variant Comparacao(const No& c, const ContextoRegra& ctx) {
    // Comparar's answer is tested against 0 with the operator given: MAIORQUE(5, 3) gets 1, and 1
    // > 0 is true.
    return Teste{}(Comparar(Arg(c, 0, ctx), Arg(c, 1, ctx)), 0);
}

Variant FnEntre(const No& c, const ContextoRegra& ctx) {
    const auto x = Arg(c, 0, ctx);
    // Both limits are included: ENTRE(5, 1, 5) is true. The upper limit is not evaluated when the
    // lower one already fails.
    return Comparar(x, Arg(c, 1, ctx)) >= 0 && Comparar(x, Arg(c, 2, ctx)) <= 0;
}

Variant FnVazio(const No& c, const ContextoRegra& ctx) {
    return EhVazio(Arg(c, 0, ctx));
}

Variant FnContains(const No& c, const ContextoRegra& ctx) {
    // A plain search for part of a text, so "12" is found in "123". Whole items of a check list
    // need the next function.
    return Arg(c, 0, ctx).AsString().find(Arg(c, 1, ctx).AsString()) != std::string::npos;
}

// A check list holds its values joined by ';'.
Variant FnCheckListBoxContains(const No& c, const ContextoRegra& ctx) {
    const auto lista = Arg(c, 0, ctx).AsString();
    const auto procurado = Trim(Arg(c, 1, ctx).AsString());
    // Compares whole items, trimmed: "1" is not found in "10;11". For "A;B" the items are 0 to 1
    // and 2 to 3; after the last, `inicio` becomes 4, past the size of 3, and the loop ends. The
    // <= lets an empty item after a final ';' be examined too.
    std::size_t inicio = 0;
    while (inicio <= lista.size()) {
        auto fim = std::min(lista.find(';', inicio), lista.size());
        if (Trim(std::string_view(lista).substr(inicio, fim - inicio)) == procurado) return true;
        inicio = fim + 1;
    }
    return false;
}

// The first value combined with each of the others in turn; no values give 0.
template <class Op> Variant Acumular(const No& c, const ContextoRegra& ctx) {
    // The optional tells "no value yet" from a value of 0. Starting from 0 instead would make
    // SUBTRAIR(10, 3, 2) give -15 rather than 10, 7, 5, and every product 0.
    std::optional<Decimal> r;
    ParaCada(c, 0, ctx, [&r](const Variant& v) {
        r = r ? Op{}(*r, v.AsDecimal()) : v.AsDecimal();
        return true;
    });
    return r.value_or(Decimal(0)).Normalized();
}

// Gives the Dividir function the same form as std::plus and the others, so that Acumular can take
// it as a type.
struct Dividido {
    Decimal operator()(const Decimal& a, const Decimal& b) const { return Dividir(a, b); }
};

// The optional argument is accepted but not evaluated, though a field named in it still counts as
// a reference.
Variant FnFormState(const No&, const ContextoRegra& ctx) {
    return ctx.EstadoFormulario();
}

Variant FnExterno(const No& c, const ContextoRegra& ctx) {
    // A function named by a literal, the usual call, is named in place: no copy of its name per call.
    const auto& primeiro = c.filhos[0];
    // A literal that is not text leaves `nome` null and takes the general path below, which
    // converts it.
    if (const auto* nome = primeiro.tipo == No::Tipo::Literal ? primeiro.valor.Get<std::string>() : nullptr)
        return TnFieldExpressionFunctions::Chamar(*nome, ValoresArgumentos(c, 1, ctx), ctx);
    return TnFieldExpressionFunctions::Chamar(Arg(c, 0, ctx).AsString(), ValoresArgumentos(c, 1, ctx), ctx);
}

// Each row gives the name, the least and most arguments, where lists may begin, and the code to
// run. EXTERNO starts lists at 1 because argument 0 must be a single value, the function's name.
const std::array kFuncoes = {
    Funcao{"IF", 1, 3, -1, FnIf},
    Funcao{"NOT", 1, 1, -1, FnNot},
    Funcao{"AND", 1, kSemLimite, 0, FnAnd},
    Funcao{"OR", 1, kSemLimite, 0, FnOr},
    Funcao{"IGUAL", 2, kSemLimite, 1, FnIgual},
    Funcao{"IN", 2, kSemLimite, 1, FnIgual},
    Funcao{"DIFERENTE", 2, 2, -1, Comparacao<std::not_equal_to<>>},
    Funcao{"MAIORIGUAL", 2, 2, -1, Comparacao<std::greater_equal<>>},
    Funcao{"MAIORQUE", 2, 2, -1, Comparacao<std::greater<>>},
    Funcao{"MENORIGUAL", 2, 2, -1, Comparacao<std::less_equal<>>},
    Funcao{"MENORQUE", 2, 2, -1, Comparacao<std::less<>>},
    Funcao{"ENTRE", 3, 3, -1, FnEntre},
    Funcao{"VAZIO", 1, 1, -1, FnVazio},
    Funcao{"CONTAINS", 2, 2, -1, FnContains},
    Funcao{"CHECKLISTBOXCONTAINS", 2, 2, -1, FnCheckListBoxContains},
    Funcao{"SOMAR", 1, kSemLimite, 0, Acumular<std::plus<>>},
    Funcao{"SUBTRAIR", 1, kSemLimite, 0, Acumular<std::minus<>>},
    Funcao{"MULTIPLICAR", 1, kSemLimite, 0, Acumular<std::multiplies<>>},
    Funcao{"DIVIDIR", 1, kSemLimite, 0, Acumular<Dividido>},
    Funcao{"FORMSTATE", 0, 1, -1, FnFormState},
    Funcao{"EXTERNO", 1, kSemLimite, 1, FnExterno},
};

// Searched only while compiling; the node keeps the pointer, which stays valid because the table
// is static.
const Funcao* AcharFuncao(std::string_view nome) {
    for (const auto& f : kFuncoes)
        if (MesmoTexto(f.nome, nome)) return &f;
    return nullptr;
}

// ---- Reading the text ----

enum class TipoToken {
    Nome,
    Numero,
    Texto,
    AbreParentese,
    FechaParentese,
    AbreColchete,
    FechaColchete,
    Virgula,
    Fim
};

struct Token {
    TipoToken tipo;
    std::string texto; // as written; a text literal without its quotes
    // Counted from 1, in bytes of the rule's text.
    std::size_t posicao;
};

bool EhInicioNome(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool EhParteNome(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool EhDigito(char c) {
    return c >= '0' && c <= '9';
}

// Cuts the text into tokens on demand. It holds only a view, so the text must outlive it. At the
// end it answers Fim, as often as it is asked.
class Leitor {
public:
    explicit Leitor(std::string_view texto) : texto_(texto) {}

    Token Proximo() {
        while (i_ < texto_.size() && std::isspace(static_cast<unsigned char>(texto_[i_])))
            ++i_;
        const auto inicio = i_;
        if (i_ >= texto_.size()) return {TipoToken::Fim, "", inicio + 1};
        const char c = texto_[i_];
        if (EhInicioNome(c)) return Nome(inicio);
        // A minus sign belongs to a number only when a digit follows directly. There is no
        // subtraction sign in the language, so "A -1" reads as a name and a number, which Compilar
        // refuses, and a lone "-" is an unexpected character.
        if (EhDigito(c) || (c == '-' && i_ + 1 < texto_.size() && EhDigito(texto_[i_ + 1])))
            return Numero(inicio);
        if (c == '"' || c == '\'') return Texto(inicio);
        ++i_;
        switch (c) {
        case '(':
            return {TipoToken::AbreParentese, "(", inicio + 1};
        case ')':
            return {TipoToken::FechaParentese, ")", inicio + 1};
        case '[':
            return {TipoToken::AbreColchete, "[", inicio + 1};
        case ']':
            return {TipoToken::FechaColchete, "]", inicio + 1};
        case ',':
            return {TipoToken::Virgula, ",", inicio + 1};
        default:
            throw ERegraInvalida(inicio + 1, std::string(1, c), "caractere inesperado");
        }
    }

private:
    Token Nome(std::size_t inicio) {
        while (i_ < texto_.size() && EhParteNome(texto_[i_]))
            ++i_;
        return {TipoToken::Nome, std::string(texto_.substr(inicio, i_ - inicio)), inicio + 1};
    }

    Token Numero(std::size_t inicio) {
        // Steps over the first character, which Proximo has already found to be a digit or a minus
        // sign.
        ++i_;
        while (i_ < texto_.size() && EhDigito(texto_[i_]))
            ++i_;
        // The point is taken only with a digit after it: "1.5" is one number, while "12." ends at
        // 12 and the point is refused as the next token.
        if (i_ + 1 < texto_.size() && texto_[i_] == '.' && EhDigito(texto_[i_ + 1])) {
            ++i_;
            while (i_ < texto_.size() && EhDigito(texto_[i_]))
                ++i_;
        }
        // Catches a name glued to a number: "12AB" is reported as "12A", up to the first wrong
        // character.
        if (i_ < texto_.size() && EhParteNome(texto_[i_]))
            throw ERegraInvalida(inicio + 1, std::string(texto_.substr(inicio, i_ - inicio + 1)),
                                 "número malformado");
        return {TipoToken::Numero, std::string(texto_.substr(inicio, i_ - inicio)), inicio + 1};
    }

    Token Texto(std::size_t inicio) {
        const char aspa = texto_[i_++];
        // Only the quote that opened the text closes it, so the other kind may appear inside;
        // there is no escape character.
        const auto fim = texto_.find(aspa, i_);
        if (fim == std::string_view::npos)
            throw ERegraInvalida(inicio + 1, std::string(texto_.substr(inicio)),
                                 "texto sem aspa de fechamento");
        // Copied out before i_ moves past the closing quote, because the copy starts at i_.
        Token t{TipoToken::Texto, std::string(texto_.substr(i_, fim - i_)), inicio + 1};
        i_ = fim + 1;
        return t;
    }

    std::string_view texto_;
    std::size_t i_ = 0;
};

// Builds the tree from the tokens. `atual_` is the next token not yet used: the constructor loads
// the first one, and every method that reads an expression leaves it on the token after what it
// read.
class Compilador {
public:
    explicit Compilador(std::string_view texto) : leitor_(texto) { Avancar(); }

    No Compilar() {
        if (atual_.tipo == TipoToken::Fim) Falhar("regra vazia");
        auto raiz = Expressao();
        if (raiz.tipo == No::Tipo::Lista) Falhar(raiz, "lista fora dos argumentos de uma função");
        // Anything left after a complete expression is an error: in "A B" the message points at B.
        if (atual_.tipo != TipoToken::Fim) Falhar("esperado o fim da regra");
        return raiz;
    }

private:
    void Avancar() { atual_ = leitor_.Proximo(); }

    [[noreturn]] void Falhar(const std::string& motivo) const {
        throw ERegraInvalida(atual_.posicao, atual_.texto, motivo);
    }

    // For errors noticed after the node was read, when `atual_` has moved on. A list has no name,
    // so its opening bracket stands for it.
    [[noreturn]] static void Falhar(const No& no, const std::string& motivo) {
        throw ERegraInvalida(no.posicao, no.tipo == No::Tipo::Lista ? "[" : no.nome, motivo);
    }

    void Esperar(TipoToken tipo, const char* motivo) {
        if (atual_.tipo != tipo) Falhar(motivo);
        Avancar();
    }

    No Expressao() {
        No no;
        // Taken before any Avancar, so that the node points to its own first token.
        no.posicao = atual_.posicao;
        switch (atual_.tipo) {
        case TipoToken::Numero:
            no.valor = Decimal::Parse(atual_.texto);
            Avancar();
            return no;
        case TipoToken::Texto:
            no.valor = atual_.texto;
            Avancar();
            return no;
        case TipoToken::Nome:
            return NomeOuChamada();
        case TipoToken::AbreColchete:
            return Lista();
        default:
            Falhar(atual_.tipo == TipoToken::Fim ? "a regra termina antes da hora" : "esperado um valor");
        }
    }

    No NomeOuChamada() {
        No no;
        no.posicao = atual_.posicao;
        no.nome = atual_.texto;
        // A copy, because Avancar replaces `atual_` and the token after the name decides whether
        // it is a call or a field.
        const auto nome = atual_;
        Avancar();
        if (atual_.tipo != TipoToken::AbreParentese) {
            // Without a parenthesis after them these two words are constants, so a field with
            // either name cannot be read by a rule.
            if (MesmoTexto(nome.texto, "true") || MesmoTexto(nome.texto, "false")) {
                no.valor = MesmoTexto(nome.texto, "true");
                no.nome.clear();
                return no;
            }
            no.tipo = No::Tipo::Campo;
            return no;
        }
        no.tipo = No::Tipo::Chamada;
        no.funcao = AcharFuncao(nome.texto);
        if (!no.funcao) throw ERegraInvalida(nome.posicao, nome.texto, "função desconhecida");
        // Steps past the opening parenthesis, since Argumentos expects to start on the first
        // argument or the closing token.
        Avancar();
        no.filhos = Argumentos(TipoToken::FechaParentese, "esperado ',' ou ')'");
        ValidarArgumentos(no);
        return no;
    }

    No Lista() {
        No no;
        no.tipo = No::Tipo::Lista;
        no.posicao = atual_.posicao;
        Avancar();
        no.filhos = Argumentos(TipoToken::FechaColchete, "esperado ',' ou ']'");
        // Checked once the items are read; the error points to the inner list.
        for (const auto& item : no.filhos)
            if (item.tipo == No::Tipo::Lista) Falhar(item, "lista dentro de lista");
        return no;
    }

    // Comma-separated expressions up to the closing token, which is consumed.
    std::vector<No> Argumentos(TipoToken fecha, const char* motivo) {
        std::vector<No> r;
        // Handles empty brackets before the loop, which always expects a value. That is why a
        // trailing comma, as in IF(A,), fails with "esperado um valor".
        if (atual_.tipo == fecha) {
            Avancar();
            return r;
        }
        for (;;) {
            r.push_back(Expressao());
            if (atual_.tipo == fecha) break;
            Esperar(TipoToken::Virgula, motivo);
        }
        Avancar();
        return r;
    }

    // Checks the count and the place of lists while compiling, which lets the functions read their
    // required arguments without tests. The expected count is worded by its range: "3" for ENTRE,
    // "ao menos 1" for AND, "de 1 a 3" for IF.
    static void ValidarArgumentos(const No& chamada) {
        const auto& f = *chamada.funcao;
        const auto n = chamada.filhos.size();
        if (n < f.minimo || n > f.maximo) {
            const auto esperado = f.minimo == f.maximo     ? fmt::format("{}", f.minimo)
                                  : f.maximo == kSemLimite ? fmt::format("ao menos {}", f.minimo)
                                                           : fmt::format("de {} a {}", f.minimo, f.maximo);
            throw ERegraInvalida(chamada.posicao, chamada.nome,
                                 fmt::format("{} espera {} argumento(s), recebeu {}", f.nome, esperado, n));
        }
        for (std::size_t i = 0; i < n; ++i) {
            const auto& arg = chamada.filhos[i];
            if (arg.tipo == No::Tipo::Lista &&
                (f.listasDesde < 0 || i < static_cast<std::size_t>(f.listasDesde)))
                Falhar(arg, fmt::format("{} não aceita lista no argumento {}", f.nome, i + 1));
        }
    }

    Leitor leitor_;
    Token atual_{TipoToken::Fim, "", 0};
};

// Collects the fields named in the tree in upper case, each once, in order of first appearance. It
// visits branches an evaluation may skip, such as both sides of an IF, so a change to a field in
// either side is noticed.
void JuntarReferencias(const No& no, std::vector<std::string>& r) {
    if (no.tipo == No::Tipo::Campo) {
        auto nome = MaiusculaASCII(no.nome);
        if (std::find(r.begin(), r.end(), nome) == r.end()) r.push_back(std::move(nome));
    }
    for (const auto& f : no.filhos)
        JuntarReferencias(f, r);
}

} // namespace

ExpressaoRegra ExpressaoRegra::Compilar(std::string_view texto) {
    ExpressaoRegra r;
    // Compiled before the object is filled in: an invalid text throws from here and no expression
    // is returned.
    r.raiz_ = std::make_shared<const No>(Compilador(texto).Compilar());
    r.texto_ = std::string(texto);
    return r;
}

Variant ExpressaoRegra::Avaliar(const ContextoRegra& contexto) const {
    // An expression that was never compiled has no tree: its value is null and it refers to no
    // field.
    if (!raiz_) return {};
    return Valor(*raiz_, contexto);
}

std::vector<std::string> ExpressaoRegra::Referencias() const {
    std::vector<std::string> r;
    if (raiz_) JuntarReferencias(*raiz_, r);
    return r;
}

} // namespace fw
