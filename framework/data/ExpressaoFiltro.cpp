/*
 * Turns a filter condition written in SQL style into a tree, then tests records against that tree.
 * Compilar runs the text through Tokenizar and a recursive descent Parser, which fills an Arvore
 * with nodes and operands; Avaliar hands the tree and an AcessoCampos to an Avaliador, which reads
 * field values by name while it walks the nodes. Bad syntax raises EFiltroInvalido while
 * compiling, whereas an unknown field or two values that cannot be compared raise it only when
 * evaluation reaches them. Campos and CondicoesIniciais answer from the tree alone, without a
 * record.
 */
#include "framework/data/ExpressaoFiltro.h"

#include "framework/base/Overload.h"
#include "framework/base/Texto.h"
#include "framework/db/EscapesSQL.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <variant>

namespace fw {

namespace {

// ---------------------------------------------------------------------------------------------------------
// LIKE patterns

// Bytes of the UTF-8 character starting at i; a stray byte counts as one character.
std::size_t TamanhoCaractere(std::string_view s, std::size_t i) {
    // Below 0xC0 are ASCII and continuation bytes; neither starts a longer character, so the step
    // is one byte.
    if (static_cast<unsigned char>(s[i]) < 0xC0) return 1;
    std::size_t n = 1;
    // Stops at the end of the text or at the first byte that is not a continuation (10xxxxxx), so
    // a truncated character cannot push the index past the end. "ã" (C3 A3) gives 2.
    while (n < 4 && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// % matches any run of characters, _ one character. On a mismatch the scan goes back to just after the
// last % and lets it take one more character: earlier %s never need to take more.
bool CasaLikeGeral(std::string_view padrao, std::string_view texto) {
    constexpr auto kSemPercento = std::string_view::npos;
    std::size_t p = 0, t = 0;
    // Resume point for a mismatch: the pattern position after the last % and the text position up
    // to which that % has taken characters.
    std::size_t aposPercento = kSemPercento, inicioPercento = 0;
    while (t < texto.size()) {
        // The % test comes before the literal one: otherwise a % in the text would match the
        // pattern's % as a plain character and lose the wildcard.
        if (p < padrao.size() && padrao[p] == '%') {
            aposPercento = ++p;
            inicioPercento = t;
        } else if (p < padrao.size() && padrao[p] == '_') {
            ++p;
            // The pattern moves one byte but the text a whole character, so _ matches an accented
            // letter stored in two bytes.
            t += TamanhoCaractere(texto, t);
        } else if (p < padrao.size() && padrao[p] == texto[t]) {
            ++p;
            ++t;
        } else if (aposPercento != kSemPercento) {
            // Example: 'a%bc' on "abbc". The % first takes nothing and "b" matches, then "c" meets
            // the second "b"; the scan returns to "bc" with the % holding one "b", and the rest
            // matches.
            p = aposPercento;
            inicioPercento += TamanhoCaractere(texto, inicioPercento);
            t = inicioPercento;
        } else {
            // With no % seen so far there is nothing to stretch, so the mismatch is final.
            return false;
        }
    }
    // The text is used up: only %s may remain in the pattern, as they can match nothing; a
    // remaining letter or _ fails.
    while (p < padrao.size() && padrao[p] == '%')
        ++p;
    return p == padrao.size();
}

// A pattern sorted once into the shapes screens mostly write ('x', 'x%', '%x', '%x%'), which are matched
// by plain text search.
class PadraoLike {
public:
    explicit PadraoLike(std::string padrao) : padrao_(std::move(padrao)) { Classificar(); }

    // Compares bytes, so case counts; a filter that should ignore it applies upper() or lower() to
    // the field.
    bool Casa(std::string_view texto) const {
        switch (forma_) {
        case Forma::Igual:
            return texto == fixo_;
        case Forma::Prefixo:
            return texto.starts_with(fixo_);
        case Forma::Sufixo:
            return texto.ends_with(fixo_);
        case Forma::Contem:
            return texto.find(fixo_) != std::string_view::npos;
        case Forma::Geral:
            break;
        }
        return CasaLikeGeral(padrao_, texto);
    }

private:
    enum class Forma { Igual, Prefixo, Sufixo, Contem, Geral };

    // Leaves forma_ at Geral unless the text between the outer %s has no wildcard. '%ana%' gives
    // inicio 1, fim 4 and fixo_ "ana" with % on both sides, so Contem; 'a%b' stays Geral.
    void Classificar() {
        const std::string_view p = padrao_;
        const std::size_t inicio = p.find_first_not_of('%');
        if (inicio == std::string_view::npos) {
            // A pattern made only of %s becomes Contem with fixo_ empty, and searching for an
            // empty text always succeeds. A pattern with no characters matches only an empty text.
            forma_ = p.empty() ? Forma::Igual : Forma::Contem;
            return;
        }
        const std::size_t fim = p.find_last_not_of('%') + 1;
        const std::string_view meio = p.substr(inicio, fim - inicio);
        // A wildcard in the middle, or any _, needs the general scan.
        if (meio.find_first_of("%_") != std::string_view::npos) return;
        fixo_ = meio;
        const bool abre = inicio > 0, fecha = fim < p.size();
        forma_ = abre && fecha ? Forma::Contem : abre ? Forma::Sufixo : fecha ? Forma::Prefixo : Forma::Igual;
    }

    std::string padrao_;
    Forma forma_ = Forma::Geral;
    std::string fixo_; // the pattern without its leading and trailing %s, for the plain shapes
};

// ---------------------------------------------------------------------------------------------------------
// Compiled tree

// A literal with the readings a comparison with a number or a date may need, made once.
struct Literal {
    Variant valor;
    // Both readings are filled only for a text literal. Empty means the text does not read that
    // way, which is an error only if a comparison asks for that reading.
    std::optional<Decimal> numero;
    std::optional<DataHora> data;
};

Literal CriarLiteral(Variant valor) {
    Literal l{std::move(valor), std::nullopt, std::nullopt};
    // Reads l.valor and not the parameter, whose content has already been moved away.
    if (const auto* s = l.valor.Get<std::string>()) {
        l.numero = Decimal::TryParseAny(*s);
        l.data = DataHora::TryParse(*s);
    }
    return l;
}

struct OpCampo {
    std::string nome;
};
struct OpLiteral {
    Literal literal;
};
struct OpCaixa { // upper() or lower()
    bool maiuscula;
    // Index in Arvore::operandos of the value to convert, which may be another OpCaixa.
    std::size_t argumento;
};

struct Operando {
    std::variant<OpCampo, OpLiteral, OpCaixa> forma;
    std::string descricao; // as the filter wrote it, for messages
};

enum class Operador { Igual, Diferente, Menor, Maior, MenorIgual, MaiorIgual };

struct NoOu {
    std::vector<std::size_t> filhos;
};
struct NoE {
    std::vector<std::size_t> filhos;
};
struct NoNao {
    std::size_t filho;
};
struct NoComparacao {
    Operador op;
    std::size_t a, b;
};
struct NoLike {
    std::size_t a;
    PadraoLike padrao;
    bool negado;
};
struct NoEm {
    std::size_t a;
    // Indexes in Arvore::operandos; Parser::Em lets in nothing but literals and refuses an empty
    // list.
    std::vector<std::size_t> lista; // literal operands
    bool negado;
};
struct NoNulo {
    std::size_t a;
    bool negado;
};
using No = std::variant<NoOu, NoE, NoNao, NoComparacao, NoLike, NoEm, NoNulo>;

// Nodes and operands refer to each other by index.
struct Arvore {
    // Indexes stay valid while the parser appends, where pointers would dangle each time a vector
    // grows.
    std::vector<Operando> operandos;
    std::vector<No> nos;
    // Usually not 0: children are added before their parent, so a joined condition comes after its
    // parts.
    std::size_t raiz = 0;
    // Each field name once, in order of first appearance and spelled as first written.
    std::vector<std::string> campos;
};

// The canonical text of a value, without a copy when it is text already.
std::string_view TextoDe(const Variant& v, std::string& copia) {
    // The view points into v or into copia, so both must outlive it and stay unchanged while it is
    // used.
    if (const auto* s = v.Get<std::string>()) return *s;
    copia = v.AsString();
    return copia;
}

// Null stays null; any other value becomes text, so a number passed through upper() is text from
// then on and compares as text with another text.
Variant AplicarCaixa(bool maiuscula, const Variant& v) {
    if (v.IsNull()) return v;
    std::string copia;
    const std::string_view texto = TextoDe(v, copia);
    return Variant(maiuscula ? MaiusculaBR(texto) : MinusculaBR(texto));
}

// ---------------------------------------------------------------------------------------------------------
// Lexer and parser

enum class TipoToken { Fim, Nome, NomeCitado, Texto, Numero, Simbolo };

struct Token {
    TipoToken tipo;
    std::string valor;      // the name, the text without quotes, the digits or the symbol
    // Kept 1-based because it is shown to the user as it is; the end token has the text size plus
    // 1.
    std::size_t posicao;    // 1-based byte offset
    // A view into the filter text, which must therefore outlive the tokens. It is empty only in
    // the end token, and ErroSintaxe relies on that to word its message.
    std::string_view fonte; // as written
};

[[noreturn]] void ErroSintaxe(std::size_t posicao, std::string_view fonte, std::string_view motivo) {
    if (fonte.empty())
        throw EFiltroInvalido(
            fmt::format("Filtro inválido no fim do texto (posição {}): {}", posicao, motivo));
    throw EFiltroInvalido(fmt::format("Filtro inválido na posição {}, em \"{}\": {}", posicao,
                                      TrechoParaMensagem(fonte), motivo));
}

bool EhBrancoFiltro(char c) {
    // Tests ASCII values directly, so the result does not depend on the locale and no byte of an
    // accented letter counts as a blank.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EhAlgarismo(char c) {
    return c >= '0' && c <= '9';
}

// A quoted text or name; the quote written twice stands for itself.
Token LerCitado(std::string_view s, std::size_t& i, TipoToken tipo) {
    const char aspa = s[i];
    const std::size_t inicio = i++;
    std::string valor;
    while (i < s.size()) {
        if (s[i] != aspa) {
            valor += s[i++];
        } else if (i + 1 < s.size() && s[i + 1] == aspa) {
            valor += aspa;
            i += 2;
        } else {
            ++i;
            return Token{tipo, std::move(valor), inicio + 1, s.substr(inicio, i - inicio)};
        }
    }
    // The end came before a closing quote; the error points at the opening one, where the user can
    // find the cause.
    ErroSintaxe(inicio + 1, s.substr(inicio),
                tipo == TipoToken::Texto ? "texto sem o apóstrofo de fechamento"
                                         : "nome de campo sem a aspa de fechamento");
}

Token LerColchetes(std::string_view s, std::size_t& i) {
    const std::size_t inicio = i;
    // The first ] closes the name, with no way to write one inside it. An empty [] gets through
    // here and is refused by NovoCampo.
    const std::size_t fim = s.find(']', i);
    if (fim == std::string_view::npos)
        ErroSintaxe(inicio + 1, s.substr(inicio), "nome de campo sem o \"]\" de fechamento");
    i = fim + 1;
    return Token{TipoToken::NomeCitado, std::string(s.substr(inicio + 1, fim - inicio - 1)), inicio + 1,
                 s.substr(inicio, i - inicio)};
}

Token LerNumeroFiltro(std::string_view s, std::size_t& i) {
    const std::size_t inicio = i;
    while (i < s.size() && EhAlgarismo(s[i]))
        ++i;
    // The point belongs to the number only when a digit follows, so i stops on the point in "1.".
    if (i + 1 < s.size() && s[i] == '.' && EhAlgarismo(s[i + 1])) {
        ++i;
        while (i < s.size() && EhAlgarismo(s[i]))
            ++i;
    }
    // Something is stuck to the number. The whole run is collected so that the message shows it
    // complete: "1.2.3" is reported as such and not split into 1.2 and .3.
    if (i < s.size() && (EhCaractereIdentificador(s[i]) || s[i] == '.')) {
        while (i < s.size() && (EhCaractereIdentificador(s[i]) || s[i] == '.'))
            ++i;
        ErroSintaxe(inicio + 1, s.substr(inicio, i - inicio), "número inválido");
    }
    const auto fonte = s.substr(inicio, i - inicio);
    return Token{TipoToken::Numero, std::string(fonte), inicio + 1, fonte};
}

Token LerNome(std::string_view s, std::size_t& i) {
    const std::size_t inicio = i;
    while (i < s.size() && EhCaractereIdentificador(s[i]))
        ++i;
    const auto fonte = s.substr(inicio, i - inicio);
    return Token{TipoToken::Nome, std::string(fonte), inicio + 1, fonte};
}

Token LerSimbolo(std::string_view s, std::size_t& i) {
    // Two-character symbols come first, since the first match wins: with "<" ahead of "<=", the
    // text "<=" would give two tokens.
    static constexpr std::string_view kSimbolos[] = {"<>", "<=", ">=", "!=", "=", "<",
                                                     ">",  "(",  ")",  ",",  "-"};
    for (auto simbolo : kSimbolos) {
        if (s.substr(i).starts_with(simbolo)) {
            const std::size_t inicio = i;
            i += simbolo.size();
            return Token{TipoToken::Simbolo, std::string(simbolo), inicio + 1,
                         s.substr(inicio, simbolo.size())};
        }
    }
    // The length of the whole character is taken so that the message does not cut a UTF-8 sequence
    // in half.
    ErroSintaxe(i + 1, s.substr(i, TamanhoCaractere(s, i)), "caractere inesperado");
}

std::vector<Token> Tokenizar(std::string_view s) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && EhBrancoFiltro(s[i]))
            ++i;
        if (i == s.size()) break;
        // The first character alone picks the reader, and each reader must move i forward or
        // raise, or this loop would not end.
        const char c = s[i];
        if (c == '\'')
            tokens.push_back(LerCitado(s, i, TipoToken::Texto));
        else if (c == '"')
            tokens.push_back(LerCitado(s, i, TipoToken::NomeCitado));
        else if (c == '[')
            tokens.push_back(LerColchetes(s, i));
        else if (EhAlgarismo(c))
            tokens.push_back(LerNumeroFiltro(s, i));
        else if (EhInicioIdentificador(c))
            tokens.push_back(LerNome(s, i));
        else
            tokens.push_back(LerSimbolo(s, i));
    }
    // The parser counts on this last token: its position never goes beyond it, so Atual() is valid
    // even after the end of the filter.
    tokens.push_back(Token{TipoToken::Fim, {}, s.size() + 1, {}});
    return tokens;
}

std::optional<Operador> OperadorDe(const Token& t) {
    // Checks the kind before the content, so the quoted text '=' is not taken for an operator.
    if (t.tipo != TipoToken::Simbolo) return std::nullopt;
    if (t.valor == "=") return Operador::Igual;
    if (t.valor == "<>" || t.valor == "!=") return Operador::Diferente;
    if (t.valor == "<") return Operador::Menor;
    if (t.valor == ">") return Operador::Maior;
    if (t.valor == "<=") return Operador::MenorIgual;
    if (t.valor == ">=") return Operador::MaiorIgual;
    return std::nullopt;
}

// Words that join or build conditions; a field with one of these names is written in brackets.
bool EhPalavraReservada(std::string_view nome) {
    // null, true and false are missing because OperandoNomeado turns them into literals; upper and
    // lower, because they are plain field names unless "(" follows.
    static constexpr std::string_view kReservadas[] = {"and", "or", "not", "like", "in", "is", "between"};
    for (auto r : kReservadas)
        if (MesmoTexto(nome, r)) return true;
    return false;
}

// or     := and {OR and}
// and    := unario {AND unario}
// unario := NOT unario | '(' or ')' | operando (op operando | [NOT] LIKE texto | [NOT] IN (literais) |
//                                                IS [NOT] NULL)
class Parser {
public:
    explicit Parser(std::string_view texto) : tokens_(Tokenizar(texto)) {}

    // Serves for a single call, since the finished tree is moved out.
    Arvore Compilar() {
        arvore_.raiz = Ou();
        // A complete condition may be followed by leftovers: in "a = 1 b = 2" the parse stops at
        // b, which would otherwise be ignored.
        if (Atual().tipo != TipoToken::Fim) Erro(Atual(), "AND, OR ou o fim do filtro esperado");
        return std::move(arvore_);
    }

private:
    const Token& Atual() const { return tokens_[pos_]; }
    const Token& Seguinte() const { return tokens_[std::min(pos_ + 1, tokens_.size() - 1)]; }
    void Avancar() {
        // Stays on the end token instead of running past it.
        if (pos_ + 1 < tokens_.size()) ++pos_;
    }

    static bool EhPalavra(const Token& t, std::string_view palavra) {
        // Only an unquoted name can be a keyword, which is why [and] or "and" works as a field
        // name.
        return t.tipo == TipoToken::Nome && MesmoTexto(t.valor, palavra);
    }
    static bool EhSimbolo(const Token& t, std::string_view simbolo) {
        return t.tipo == TipoToken::Simbolo && t.valor == simbolo;
    }
    bool ConsumirPalavra(std::string_view palavra) {
        if (!EhPalavra(Atual(), palavra)) return false;
        Avancar();
        return true;
    }
    bool ConsumirSimbolo(std::string_view simbolo) {
        if (!EhSimbolo(Atual(), simbolo)) return false;
        Avancar();
        return true;
    }
    void Esperar(std::string_view simbolo, std::string_view motivo) {
        if (!ConsumirSimbolo(simbolo)) Erro(Atual(), motivo);
    }
    [[noreturn]] static void Erro(const Token& t, std::string_view motivo) {
        ErroSintaxe(t.posicao, t.fonte, motivo);
    }

    std::size_t NovoNo(No no) {
        arvore_.nos.push_back(std::move(no));
        return arvore_.nos.size() - 1;
    }
    std::size_t NovoOperando(Operando op) {
        arvore_.operandos.push_back(std::move(op));
        // The index of the operand just added, which is how nodes refer to it.
        return arvore_.operandos.size() - 1;
    }
    std::size_t NovoLiteral(Variant valor, std::string descricao) {
        return NovoOperando(Operando{OpLiteral{CriarLiteral(std::move(valor))}, std::move(descricao)});
    }
    std::size_t NovoCampo(const Token& t) {
        if (t.valor.empty()) Erro(t, "nome de campo vazio");
        bool visto = false;
        // Repeated fields share one entry in campos, but each mention still gets its own operand,
        // with its own text for messages.
        for (const auto& c : arvore_.campos)
            visto = visto || MesmoTexto(c, t.valor);
        if (!visto) arvore_.campos.push_back(t.valor);
        return NovoOperando(Operando{OpCampo{t.valor}, std::string(t.fonte)});
    }
    const Literal* LiteralDe(std::size_t operando) const {
        // Null when the operand is not a literal. The pointer goes into arvore_.operandos, so it
        // must not be kept across a call that adds an operand.
        const auto* l = std::get_if<OpLiteral>(&arvore_.operandos[operando].forma);
        return l ? &l->literal : nullptr;
    }

    template <class Junta> std::size_t Sequencia(std::string_view palavra, std::size_t (Parser::*parte)()) {
        std::size_t primeiro = (this->*parte)();
        // A lone condition is returned as it is, without a wrapping node. "a = 1 and b = 2 and c =
        // 3" becomes one NoE with three children, and CondicoesIniciais depends on that flat form.
        if (!EhPalavra(Atual(), palavra)) return primeiro;
        std::vector<std::size_t> filhos{primeiro};
        while (ConsumirPalavra(palavra))
            filhos.push_back((this->*parte)());
        return NovoNo(Junta{std::move(filhos)});
    }
    // Ou is built from E, and E from Unario, which is what makes AND bind tighter than OR: "a = 1
    // or b = 2 and c = 3" groups the last two.
    std::size_t Ou() { return Sequencia<NoOu>("or", &Parser::E); }
    std::size_t E() { return Sequencia<NoE>("and", &Parser::Unario); }

    std::size_t Unario() {
        // Filters can come from users: a deep nesting must fail cleanly, not exhaust the stack.
        constexpr int kProfundidadeMaxima = 200;
        // Each NOT and each opened group adds a level and the condition inside takes one more, so
        // 199 nested groups pass and 200 raise. The count is not restored on an error, because the
        // parser is then abandoned.
        if (++profundidade_ > kProfundidadeMaxima) Erro(Atual(), "expressão aninhada demais");
        std::size_t no;
        if (ConsumirPalavra("not")) {
            // NOT takes only the next unit: "not a = 1 and b = 2" negates just the first
            // condition.
            no = NovoNo(NoNao{Unario()});
        } else if (ConsumirSimbolo("(")) {
            // A parenthesis here always opens a condition, never an operand, so "(a) = 1" is
            // refused. The group leaves no node of its own.
            no = Ou();
            Esperar(")", "\")\" esperado");
        } else {
            no = Condicao();
        }
        --profundidade_;
        return no;
    }

    std::size_t Condicao() {
        const std::size_t a = LerOperando();
        // Looks at the token without consuming it, since the forms below start with words.
        if (auto op = OperadorDe(Atual())) {
            Avancar();
            const std::size_t b = LerOperando();
            return NovoNo(NoComparacao{*op, a, b});
        }
        if (ConsumirPalavra("is")) {
            const bool negado = ConsumirPalavra("not");
            if (!ConsumirPalavra("null")) Erro(Atual(), "NULL esperado após IS");
            return NovoNo(NoNulo{a, negado});
        }
        // This NOT sits after the operand, as in "a not like 'x%'", and is stored as a flag in the
        // node, or passed to Entre; the NOT before a condition is handled by Unario.
        const bool negado = ConsumirPalavra("not");
        if (ConsumirPalavra("between")) return Entre(a, negado);
        if (ConsumirPalavra("like")) return Like(a, negado);
        if (ConsumirPalavra("in")) return Em(a, negado);
        Erro(Atual(), negado ? "LIKE, IN ou BETWEEN esperado após NOT" : "operador de comparação esperado");
    }

    // "a between x and y" is "a >= x and a <= y", as the interval builders write it.
    std::size_t Entre(std::size_t a, bool negado) {
        const std::size_t de = LerOperando();
        // This AND is consumed here, before Sequencia can see it, so in "a between 1 and 5 and b =
        // 2" only the second one joins conditions.
        if (!ConsumirPalavra("and")) Erro(Atual(), "AND esperado em BETWEEN");
        const std::size_t ate = LerOperando();
        // Both comparisons share the operand index a, so the field is read again for the second
        // bound when the first one holds.
        const std::size_t faixa = NovoNo(NoE{{NovoNo(NoComparacao{Operador::MaiorIgual, a, de}),
                                              NovoNo(NoComparacao{Operador::MenorIgual, a, ate})}});
        return negado ? NovoNo(NoNao{faixa}) : faixa;
    }

    std::size_t Like(std::size_t a, bool negado) {
        // Taken before the operand is read, so that an error points at the pattern and not at what
        // follows it. The reference stays valid because tokens_ does not change after
        // construction.
        const Token& t = Atual();
        const Literal* padrao = LiteralDe(LerOperando());
        // A number literal is refused, as its value is not text. upper('ab%') is accepted, because
        // Caixa has already reduced it to a text literal.
        const std::string* texto = padrao ? padrao->valor.Get<std::string>() : nullptr;
        if (!texto) Erro(t, "o padrão de LIKE deve ser um texto entre apóstrofos");
        return NovoNo(NoLike{a, PadraoLike(*texto), negado});
    }

    std::size_t Em(std::size_t a, bool negado) {
        Esperar("(", "\"(\" esperado após IN");
        if (EhSimbolo(Atual(), ")")) Erro(Atual(), "lista de IN vazia");
        std::vector<std::size_t> lista;
        do {
            const Token& t = Atual();
            lista.push_back(LerOperando());
            // Accepts null, negative numbers and upper() or lower() of a literal, all of which are
            // literals by now; a field is refused.
            if (!LiteralDe(lista.back())) Erro(t, "a lista de IN aceita apenas valores");
        } while (ConsumirSimbolo(","));
        Esperar(")", "\",\" ou \")\" esperado na lista de IN");
        return NovoNo(NoEm{a, std::move(lista), negado});
    }

    std::size_t LerOperando() {
        const Token& t = Atual();
        switch (t.tipo) {
        case TipoToken::Texto:
            Avancar();
            return NovoLiteral(Variant(t.valor), std::string(t.fonte));
        case TipoToken::Numero:
            Avancar();
            return NovoLiteral(Numero(t, t.valor), std::string(t.fonte));
        case TipoToken::NomeCitado:
            Avancar();
            return NovoCampo(t);
        case TipoToken::Nome:
            return OperandoNomeado(t);
        case TipoToken::Simbolo:
            // The minus sign exists only as the sign of a number, blanks between them allowed;
            // there is no arithmetic, so "-a" falls through to the error.
            if (t.valor == "-" && Seguinte().tipo == TipoToken::Numero) {
                Avancar();
                const Token& n = Atual();
                Avancar();
                return NovoLiteral(Numero(n, "-" + n.valor), "-" + std::string(n.fonte));
            }
            break;
        case TipoToken::Fim:
            break;
        }
        Erro(t, "campo ou valor esperado");
    }

    std::size_t OperandoNomeado(const Token& t) {
        // Stops "a = and b = 1" from taking the keyword as a field name.
        if (EhPalavraReservada(t.valor)) Erro(t, "campo ou valor esperado");
        Avancar();
        if (MesmoTexto(t.valor, "null")) return NovoLiteral(Variant(), std::string(t.fonte));
        if (MesmoTexto(t.valor, "true")) return NovoLiteral(Variant(true), std::string(t.fonte));
        if (MesmoTexto(t.valor, "false")) return NovoLiteral(Variant(false), std::string(t.fonte));
        const bool maiuscula = MesmoTexto(t.valor, "upper");
        // The parenthesis is consumed only after one of the two names, so a field called upper
        // still works when no "(" follows.
        if ((maiuscula || MesmoTexto(t.valor, "lower")) && ConsumirSimbolo("(")) return Caixa(t, maiuscula);
        return NovoCampo(t);
    }

    // upper() or lower(); on a literal it is applied once here.
    std::size_t Caixa(const Token& funcao, bool maiuscula) {
        const std::size_t argumento = LerOperando();
        Esperar(")", "\")\" esperado");
        auto descricao = fmt::format("{}({})", funcao.fonte, arvore_.operandos[argumento].descricao);
        if (const Literal* l = LiteralDe(argumento)) {
            // Replaces the literal in place under the same index. The new operand is built in full
            // from l before the assignment overwrites what l points to. The readings as number and
            // date are made again from the converted text.
            arvore_.operandos[argumento] =
                Operando{OpLiteral{CriarLiteral(AplicarCaixa(maiuscula, l->valor))}, std::move(descricao)};
            return argumento;
        }
        return NovoOperando(Operando{OpCaixa{maiuscula, argumento}, std::move(descricao)});
    }

    static Variant Numero(const Token& t, std::string_view texto) {
        // The lexer has already checked the form, so a failure here is reported as a value beyond
        // the limit.
        auto d = Decimal::TryParse(texto);
        if (!d) Erro(t, "número fora do limite");
        return Variant(*d);
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    Arvore arvore_;
    int profundidade_ = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Evaluation

[[noreturn]] void ErroAvaliacao(std::string_view motivo) {
    throw EFiltroInvalido(fmt::format("Filtro inválido: {}", motivo));
}

// An operand's value: a literal is used where it lies, anything else is held.
class ValorOperando {
public:
    explicit ValorOperando(const Literal& literal) : literal_(&literal) {}
    explicit ValorOperando(Variant valor) : proprio_(std::move(valor)) {}
    // The reference is into the tree for a literal and into this object otherwise, so this object
    // must outlive its use.
    const Variant& Get() const { return literal_ ? literal_->valor : proprio_; }
    // Null for a field or a converted value, whose readings as number or date must then be made on
    // each comparison.
    const Literal* GetLiteral() const { return literal_; }

private:
    Variant proprio_;
    const Literal* literal_ = nullptr;
};

// One side of a comparison.
struct Lado {
    // Only references: a Lado is valid no longer than the ValorOperando it was made from.
    const ValorOperando& valor;
    const std::string& descricao;
};

enum class Classe { Nulo, Numero, Texto, Data, Booleano, Binario };

Classe ClasseDe(const Variant& v) {
    switch (v.Tipo()) {
    case TipoValor::Null:
        return Classe::Nulo;
    case TipoValor::Bool:
        return Classe::Booleano;
    case TipoValor::Int:
    case TipoValor::Int64:
    case TipoValor::Decimal:
    case TipoValor::Double:
        return Classe::Numero;
    case TipoValor::Text:
        return Classe::Texto;
    case TipoValor::Data:
    case TipoValor::DataHora:
        return Classe::Data;
    case TipoValor::Blob:
        break;
    }
    return Classe::Binario;
}

std::string_view NomeClasse(Classe c) {
    switch (c) {
    case Classe::Nulo:
        return "nulo";
    case Classe::Numero:
        return "número";
    case Classe::Texto:
        return "texto";
    case Classe::Data:
        return "data";
    case Classe::Booleano:
        return "booleano";
    case Classe::Binario:
        break;
    }
    return "binário";
}

// The kind two values are compared in: their own, or the typed one when the other is text; a boolean
// next to a number counts as 1 or 0.
std::optional<Classe> ClasseComum(Classe a, Classe b) {
    // Binary values have no common kind, not even with each other.
    if (a == b) return a == Classe::Binario ? std::nullopt : std::optional(a);
    const auto par = [a, b](Classe x, Classe y) { return (a == x && b == y) || (a == y && b == x); };
    // A number field against '10' compares as 10, not as text. Number with date, and boolean with
    // date, reach the end and have no common kind.
    if (par(Classe::Numero, Classe::Texto) || par(Classe::Numero, Classe::Booleano)) return Classe::Numero;
    if (par(Classe::Data, Classe::Texto)) return Classe::Data;
    if (par(Classe::Booleano, Classe::Texto)) return Classe::Booleano;
    return std::nullopt;
}

[[noreturn]] void ErroConversao(const Lado& lado, const Lado& outro, std::string_view tipo) {
    const auto valor = ValorParaMensagem(lado.valor.Get());
    // A literal is shown by its value alone; a field also shows its name, since the user does not
    // see its value in the filter.
    const auto qual = lado.valor.GetLiteral()
                          ? fmt::format("\"{}\"", valor)
                          : fmt::format("{} (\"{}\")", TrechoParaMensagem(lado.descricao), valor);
    ErroAvaliacao(
        fmt::format("{} não é {} para comparar com {}", qual, tipo, TrechoParaMensagem(outro.descricao)));
}

Decimal NumeroDe(const Lado& lado, const Lado& outro) {
    const Variant& v = lado.valor.Get();
    if (const auto* d = v.Get<double>()) {
        try {
            // A value that is not finite, or that Decimal refuses with EDecimal, falls out of the
            // try to the conversion error below.
            if (std::isfinite(*d)) return Decimal::FromDouble(*d);
        } catch (const EDecimal&) {
        }
        ErroConversao(lado, outro, "um número válido");
    }
    if (const auto* s = v.Get<std::string>()) {
        // A literal uses the reading made at compile time, so it is not parsed again for each
        // record; text from a field is parsed here.
        auto n = lado.valor.GetLiteral() ? lado.valor.GetLiteral()->numero : Decimal::TryParseAny(*s);
        if (!n) ErroConversao(lado, outro, "um número");
        return *n;
    }
    return v.AsDecimal();
}

DataHora DataDe(const Lado& lado, const Lado& outro) {
    const Variant& v = lado.valor.Get();
    if (const auto* d = v.Get<Data>()) return DataHora(*d);
    if (const auto* d = v.Get<DataHora>()) return *d;
    // Dereferencing the text is valid because CompararLados calls this only when ClasseComum gave
    // Data, so a value that is not a date or date and time is text.
    auto d =
        lado.valor.GetLiteral() ? lado.valor.GetLiteral()->data : DataHora::TryParse(*v.Get<std::string>());
    if (!d) ErroConversao(lado, outro, "uma data");
    return *d;
}

bool BooleanoDe(const Lado& lado, const Lado& outro) {
    const Variant& v = lado.valor.Get();
    if (const auto* b = v.Get<bool>()) return *b;
    const auto& s = *v.Get<std::string>();
    // Only "1" and "0" are accepted; other text, even "true", raises.
    if (s != "1" && s != "0") ErroConversao(lado, outro, "um booleano (1 ou 0)");
    return s == "1";
}

template <class T> int Ordem(const T& a, const T& b) {
    // Needs only "<" of the type and gives 0 when neither side is smaller.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Negative, zero or positive; nullopt when either side is null.
std::optional<int> CompararLados(const Lado& a, const Lado& b) {
    const Classe ca = ClasseDe(a.valor.Get()), cb = ClasseDe(b.valor.Get());
    // Nulls leave before the kinds are matched, so a null next to a value of any kind, even
    // binary, gives no order instead of an error.
    if (ca == Classe::Nulo || cb == Classe::Nulo) return std::nullopt;
    const auto comum = ClasseComum(ca, cb);
    if (!comum)
        ErroAvaliacao(fmt::format("não é possível comparar {} ({}) com {} ({})",
                                  TrechoParaMensagem(a.descricao), NomeClasse(ca),
                                  TrechoParaMensagem(b.descricao), NomeClasse(cb)));
    switch (*comum) {
    case Classe::Numero:
        // The sides are swapped in the second call so that a conversion error names the side that
        // failed first and the other one as its partner.
        return Ordem(NumeroDe(a, b), NumeroDe(b, a));
    case Classe::Data:
        return Ordem(DataDe(a, b), DataDe(b, a));
    case Classe::Booleano:
        return Ordem(BooleanoDe(a, b), BooleanoDe(b, a));
    default: {
        // Only two texts get here. They compare byte by byte, so "10" comes before "9" and
        // capitals before small ASCII letters.
        const int r = std::string_view(*a.valor.Get().Get<std::string>())
                          .compare(std::string_view(*b.valor.Get().Get<std::string>()));
        return (r > 0) - (r < 0);
    }
    }
}

bool Satisfaz(Operador op, int ordem) {
    switch (op) {
    case Operador::Igual:
        return ordem == 0;
    case Operador::Diferente:
        return ordem != 0;
    case Operador::Menor:
        return ordem < 0;
    case Operador::Maior:
        return ordem > 0;
    case Operador::MenorIgual:
        return ordem <= 0;
    case Operador::MaiorIgual:
        break;
    }
    // MaiorIgual is handled after the switch, so that the function returns on every path.
    return ordem >= 0;
}

class Avaliador {
public:
    // Keeps references to both arguments, so it must not outlive them; Avaliar uses it as a
    // temporary.
    Avaliador(const Arvore& arvore, const AcessoCampos& campos) : arvore_(arvore), campos_(campos) {}

    bool Condicao(std::size_t no) const {
        return std::visit(Overload{
                              [this](const NoOu& n) {
                                  // Stops at the first true child, so the later ones are not
                                  // evaluated and cannot raise errors, such as one for an unknown
                                  // field.
                                  for (auto f : n.filhos)
                                      if (Condicao(f)) return true;
                                  return false;
                              },
                              [this](const NoE& n) {
                                  for (auto f : n.filhos)
                                      if (!Condicao(f)) return false;
                                  return true;
                              },
                              [this](const NoNao& n) { return !Condicao(n.filho); },
                              [this](const NoComparacao& n) {
                                  const auto ordem = CompararLados(LadoDe(n.a, DoOperando(n.a)),
                                                                   LadoDe(n.b, DoOperando(n.b)));
                                  // A null on either side makes the comparison false whatever the
                                  // operator, so "a <> 1" is false for a null a, and "a = null" is
                                  // never true.
                                  return ordem && Satisfaz(n.op, *ordem);
                              },
                              [this](const NoLike& n) { return Like(n); },
                              [this](const NoEm& n) { return Em(n); },
                              [this](const NoNulo& n) { return DoOperando(n.a).Get().IsNull() != n.negado; },
                          },
                          arvore_.nos[no]);
    }

private:
    ValorOperando DoOperando(std::size_t i) const {
        return std::visit(
            Overload{
                [this](const OpCampo& c) {
                    // An empty result means that the record has no such field, which is an error;
                    // a field that exists but is null comes back as a null Variant.
                    auto v = campos_.Valor(c.nome);
                    if (!v)
                        ErroAvaliacao(fmt::format("campo \"{}\" não encontrado", TrechoParaMensagem(c.nome)));
                    return ValorOperando(std::move(*v));
                },
                [](const OpLiteral& l) { return ValorOperando(l.literal); },
                [this](const OpCaixa& c) {
                    // Nested calls are resolved from the inside out through this recursion.
                    return ValorOperando(AplicarCaixa(c.maiuscula, DoOperando(c.argumento).Get()));
                },
            },
            arvore_.operandos[i].forma);
    }

    // Built from a temporary that lives until the end of the full expression using it.
    Lado LadoDe(std::size_t operando, const ValorOperando& valor) const {
        return Lado{valor, arvore_.operandos[operando].descricao};
    }

    bool Like(const NoLike& n) const {
        const auto valor = DoOperando(n.a);
        // Checked before the negation, so a null matches neither LIKE nor NOT LIKE.
        if (valor.Get().IsNull()) return false;
        std::string copia;
        return n.padrao.Casa(TextoDe(valor.Get(), copia)) != n.negado;
    }

    // IN is an OR of "=", NOT IN an AND of "<>"; a null in the list therefore never matches, and makes
    // NOT IN false.
    bool Em(const NoEm& n) const {
        // Read once and used for the whole list.
        const auto valor = DoOperando(n.a);
        if (valor.Get().IsNull()) return false;
        const Lado lado = LadoDe(n.a, valor);
        for (auto item : n.lista) {
            // Items are compared in the order written and the first match ends the loop, so with a
            // number field equal to 5, "in (5, 'x')" is true while "in ('x', 5)" raises on 'x'.
            const auto ordem = CompararLados(lado, LadoDe(item, DoOperando(item)));
            if (!ordem) {
                if (n.negado) return false;
            } else if (*ordem == 0) {
                return !n.negado;
            }
        }
        // No item matched: 2 in (1, 3) ends false and 2 not in (1, 3) ends true.
        return n.negado;
    }

    const Arvore& arvore_;
    const AcessoCampos& campos_;
};

} // namespace

struct ExpressaoFiltro::Programa {
    Arvore arvore;
};

ExpressaoFiltro ExpressaoFiltro::Compilar(std::string_view texto) {
    // A blank text gives an object without a program, which Avaliar treats as a filter that
    // accepts every record.
    if (Trim(texto).empty()) return ExpressaoFiltro();
    // The tokens view texto, but the tree holds its own copies, so nothing refers to the caller's
    // text after this returns.
    return ExpressaoFiltro(std::make_shared<const Programa>(Programa{Parser(texto).Compilar()}));
}

bool ExpressaoFiltro::Avaliar(const AcessoCampos& campos) const {
    if (!programa_) return true;
    return Avaliador(programa_->arvore, campos).Condicao(programa_->arvore.raiz);
}

// Collects the run of conditions at the start of the filter that fix a field, and stops at the
// first of another form. "A = 1 and B is null and C > 2 and D = 3" gives A with 1 and B without a
// value; D is not reached.
std::vector<CondicaoCampoFiltro> ExpressaoFiltro::CondicoesIniciais() const {
    if (!programa_) return {};
    const Arvore& arvore = programa_->arvore;
    const auto* e = std::get_if<NoE>(&arvore.nos[arvore.raiz]);
    // Without an AND at the root, the whole filter is treated as the only condition. An OR there
    // ends the run at once and the result is empty.
    const std::vector<std::size_t> condicoes = e ? e->filhos : std::vector<std::size_t>{arvore.raiz};
    const auto campo = [&](std::size_t operando) {
        return std::get_if<OpCampo>(&arvore.operandos[operando].forma);
    };
    std::vector<CondicaoCampoFiltro> iniciais;
    for (const auto no : condicoes) {
        if (const auto* nulo = std::get_if<NoNulo>(&arvore.nos[no])) {
            const auto* nome = campo(nulo->a);
            // The null test is on a literal or on upper() or lower(), not on a field itself.
            if (!nome) break;
            iniciais.push_back({nome->nome, std::nullopt});
            continue;
        }
        const auto* comparacao = std::get_if<NoComparacao>(&arvore.nos[no]);
        // Also ends the run at a nested AND, which includes BETWEEN, since only the root's
        // children are examined.
        if (!comparacao || comparacao->op != Operador::Igual) break;
        const auto* nome = campo(comparacao->a);
        const auto* literal = std::get_if<OpLiteral>(&arvore.operandos[comparacao->b].forma);
        // The field must be on the left and the value on the right: "1 = A" ends the run. So does
        // a null literal, which leaves the entries without a value to null tests alone.
        if (!nome || !literal || literal->literal.valor.IsNull()) break;
        iniciais.push_back({nome->nome, literal->literal.valor});
    }
    return iniciais;
}

std::vector<std::string> ExpressaoFiltro::Campos() const {
    // Without a program there are no fields; otherwise the list made while parsing is copied,
    // including fields used inside upper() or lower().
    if (!programa_) return {};
    return programa_->arvore.campos;
}

} // namespace fw
