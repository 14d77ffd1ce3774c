/*
 * Answers what a field definition accepts and translates between the captions and values of its
 * list. Validation goes from range to value list, then to text length and accepted characters, and
 * the first rule broken raises with a message for the user. The list is kept as one text and
 * parsed on each use: lookups build pairs from it, while validation walks it in place. Both must
 * split items in the same way, or a value offered to the user could be refused on writing.
 */
#include "framework/data/TnFieldDefinicao.h"

#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <compare>
#include <fmt/format.h>

namespace fw {

namespace {

bool MesmoCaption(std::string_view a, std::string_view b) {
    return MaiusculaBR(a) == MaiusculaBR(b);
}

// Numbers compare by value, dates by instant, anything else as text.
std::weak_ordering Comparar(const Variant& a, const Variant& b, TipoCampo tipo) {
    // Comparing by number matters when a value arrives as text: "10" is above 9 as a number but
    // below "9" as text.
    if (EhTipoNumerico(tipo) || (a.IsNumero() && b.IsNumero())) return a.AsDecimal() <=> b.AsDecimal();
    if (EhTipoData(tipo)) return a.AsDataHora() <=> b.AsDataHora();
    return a.AsString() <=> b.AsString();
}

// Encodes one code point in one to four bytes, the first carrying the high bits and each later one
// six more. For example, U+00E7 (ç) gives 0xC0 | 3 = 0xC3, then 0x80 | 0x27 = 0xA7.
std::string ParaUTF8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string TextoLimite(const Variant& v, TipoCampo tipo) {
    if (EhTipoNumerico(tipo) || v.IsNumero()) return v.AsDecimal().Normalized().ToStringBR(-1, false);
    if (tipo == TipoCampo::Date) return v.AsData().ToString();
    return v.AsString();
}

// Whether an item of the value list has `valor` for value (an item without '=' is its own value). Walks
// the text in place: it runs on every check of the field.
bool ListaTemValor(std::string_view lista, std::string_view valor) {
    // Only the list side is trimmed here, so the value must come already trimmed; the match is
    // exact, case included. In "Sim=S;Não=N", looking for "N" passes over "S" and matches the
    // second item, while "Não" is not found.
    for (;;) {
        const auto fim = lista.find(';');
        const auto item = lista.substr(0, fim);
        if (!TrimView(item).empty()) {
            const auto igual = item.find('=');
            if (TrimView(igual == std::string_view::npos ? item : item.substr(igual + 1)) == valor)
                return true;
        }
        if (fim == std::string_view::npos) return false;
        lista.remove_prefix(fim + 1);
    }
}

// Calls `cada` with each value given: one, or with a check list several joined by ';'. An empty text is no
// value, like Null. Runs on every write of the field: a text value is read in place, not copied.
template <class Cada> void ParaCadaValorInformado(const Variant& valor, bool checkList, Cada&& cada) {
    // Declared outside the branch because the views handed to the callback point into it when the
    // value is not a text.
    std::string copia;
    const std::string* texto = valor.Get<std::string>();
    if (texto == nullptr) {
        copia = valor.AsString();
        texto = &copia;
    }
    std::string_view resto = *texto;
    // Without a check list a ';' does not separate values: "A;B" is looked up whole, and no list
    // item can match it.
    if (!checkList) {
        if (const auto item = TrimView(resto); !item.empty()) cada(item);
        return;
    }
    // "1; 3;" gives "1" and "3"; the empty piece after the last ';' is skipped.
    for (;;) {
        const auto fim = resto.find(';');
        if (const auto item = TrimView(resto.substr(0, fim)); !item.empty()) cada(item);
        if (fim == std::string_view::npos) return;
        resto.remove_prefix(fim + 1);
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> TnFieldDefinicao::Valores() const {
    std::vector<std::pair<std::string, std::string>> pares;
    for (const auto& item : StrToStrArray(listaValores, ";")) {
        if (Trim(item).empty()) continue;
        // Only the first '=' separates, so "A=b=c" has caption "A" and value "b=c". ListaTemValor
        // follows the same rule.
        const auto igual = item.find('=');
        if (igual == std::string::npos) {
            pares.emplace_back(Trim(item), Trim(item));
            continue;
        }
        pares.emplace_back(Trim(std::string_view(item).substr(0, igual)),
                           Trim(std::string_view(item).substr(igual + 1)));
    }
    return pares;
}

std::optional<std::string> TnFieldDefinicao::CaptionDoValor(std::string_view valor) const {
    const std::string procurado = Trim(valor);
    // When a value is repeated, the first item declared gives the caption. Valores() returns a
    // fresh vector, so moving out of it leaves the definition untouched.
    for (auto& [cap, val] : Valores())
        if (val == procurado) return std::move(cap);
    return std::nullopt;
}

std::optional<std::string> TnFieldDefinicao::ValorDoCaption(std::string_view cap) const {
    const std::string procurado = Trim(cap);
    for (auto& [c, val] : Valores())
        if (MesmoCaption(c, procurado)) return std::move(val);
    return std::nullopt;
}

void TnFieldDefinicao::Validar(const Variant& valor, std::string_view campo) const {
    if (valor.IsNull()) return;
    // Runs on every write of the field: the names are made only for a refusal.
    const std::string_view nome = campo.empty() ? std::string_view(caption) : campo;
    const std::string_view rotulo = caption.empty() ? nome : std::string_view(caption);
    // Always throws, so each check below runs only if the earlier ones passed, and no else is
    // needed after a call.
    auto recusar = [&](std::string mensagem) { throw EnField(std::string(nome), std::move(mensagem)); };

    // A missing limit and a limit holding Null both mean no bound on that side. The bounds
    // themselves are accepted.
    const bool temMinimo = minimo && !minimo->IsNull();
    const bool temMaximo = maximo && !maximo->IsNull();
    const bool abaixo = temMinimo && Comparar(valor, *minimo, tipo) < 0;
    const bool acima = temMaximo && Comparar(valor, *maximo, tipo) > 0;
    if (abaixo || acima) {
        // The definition's own message replaces only the range texts; list, length and character
        // refusals keep theirs. Without it, 13 against limits 1 and 12 reports both limits, even
        // though only the upper one was passed.
        if (!mensagemErro.empty()) recusar(mensagemErro);
        if (temMinimo && temMaximo)
            recusar(fmt::format("{} deve estar entre {} e {}", rotulo, TextoLimite(*minimo, tipo),
                                TextoLimite(*maximo, tipo)));
        if (abaixo) recusar(fmt::format("{} deve ser no mínimo {}", rotulo, TextoLimite(*minimo, tipo)));
        // Reached only when the value is above a maximum that has no minimum beside it.
        recusar(fmt::format("{} deve ser no máximo {}", rotulo, TextoLimite(*maximo, tipo)));
    }

    // An empty or blank text yields no value to look up, so it passes this check.
    if (!listaValores.empty())
        ParaCadaValorInformado(valor, checkList, [&](std::string_view informado) {
            if (!ListaTemValor(listaValores, informado))
                recusar(fmt::format("Valor \"{}\" não é aceito em {}", informado, rotulo));
        });

    const std::string* texto = valor.Get<std::string>();
    // The remaining rules apply to values held as text; a number or date stops here.
    if (texto == nullptr) return;
    // The type is tested because the size of a numeric field counts digits. Length is in
    // characters, not bytes: "ção" counts 3 although it takes 5 bytes in UTF-8.
    if (tamanho > 0 && (EhTipoTexto(tipo) || tipo == TipoCampo::Desconhecido) &&
        ComprimentoUTF8(*texto) > static_cast<std::size_t>(tamanho))
        recusar(fmt::format("{} aceita no máximo {} caracteres", rotulo, tamanho));
    if (!caracteresAceitos.empty()) {
        // Whole code points are compared: matching by byte could accept a letter because its bytes
        // occur in other accepted ones. Case matters, so accepting "A" does not accept "a".
        const std::u32string aceitos = ParaCodepoints(caracteresAceitos);
        for (const char32_t c : ParaCodepoints(*texto))
            if (aceitos.find(c) == std::u32string::npos)
                recusar(fmt::format("{} não aceita o caractere \"{}\"", rotulo, ParaUTF8(c)));
    }
}

} // namespace fw
