/*
 * Turns a message text into two parallel versions, one for a page and one plain, in a single pass
 * from left to right. FormatarHtmlMensagem decides at each position whether a tag or a character
 * comes next, LerTag reduces the tag to its name, and Formatador writes both outputs and remembers
 * whether bold is open.
 */
#include "framework/messages/HtmlMensagem.h"

#include <cctype>

namespace fw {

namespace {

// The cast matters: isalpha is undefined for negative values, which bytes of accented letters can
// be where char is signed.
bool EhLetraAscii(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

void EscaparEm(std::string& saida, char c) {
    switch (c) {
    case '&':
        saida += "&amp;";
        break;
    case '<':
        saida += "&lt;";
        break;
    case '>':
        saida += "&gt;";
        break;
    case '"':
        saida += "&quot;";
        break;
    case '\'':
        saida += "&#39;";
        break;
    default:
        saida += c;
    }
}

// '<' starts markup when a letter, '/' + letter, '!' or '?' follows (as a browser reads it).
bool IniciaTag(std::string_view texto, std::size_t i) {
    if (i + 1 >= texto.size()) return false;
    const char c = texto[i + 1];
    if (c == '!' || c == '?') return true;
    if (c == '/') return i + 2 < texto.size() && EhLetraAscii(texto[i + 2]);
    return EhLetraAscii(c);
}

struct Tag {
    std::string nome; // lower case
    bool fechamento;
};

// conteudo: what lies between '<' and '>'.
Tag LerTag(std::string_view conteudo) {
    Tag tag{{}, false};
    std::size_t i = 0;
    if (i < conteudo.size() && conteudo[i] == '/') {
        tag.fechamento = true;
        ++i;
    }
    // Stops at the first character that is no letter or digit, so "B class=x" gives "b" and "br/"
    // gives "br".
    for (; i < conteudo.size() && std::isalnum(static_cast<unsigned char>(conteudo[i])); ++i)
        tag.nome += static_cast<char>(std::tolower(static_cast<unsigned char>(conteudo[i])));
    return tag;
}

class Formatador {
public:
    void Texto(char c) {
        EscaparEm(r_.html, c);
        r_.plano += c;
    }

    // Bold is a switch, not a depth: "<b><b>x</b></b>" gives "<b>x</b>", and a stray "</b>" writes
    // nothing.
    void Marcacao(const Tag& tag) {
        if (tag.nome == "br" && !tag.fechamento) {
            r_.html += "<br>";
            r_.plano += '\n';
        } else if (tag.nome == "b" && !tag.fechamento && !negrito_) {
            r_.html += "<b>";
            negrito_ = true;
        } else if (tag.nome == "b" && tag.fechamento && negrito_) {
            r_.html += "</b>";
            negrito_ = false;
        }
    }

    // Closes bold left open by the text. Call it once, last, since it moves the result out.
    TextoFormatado Fim() {
        if (negrito_) r_.html += "</b>";
        return std::move(r_);
    }

private:
    TextoFormatado r_;
    bool negrito_ = false;
};

} // namespace

TextoFormatado FormatarHtmlMensagem(std::string_view texto) {
    Formatador f;
    std::size_t i = 0;
    while (i < texto.size()) {
        // A '<' with no '>' after it stays text, so the rest of the message is not lost.
        const auto fim = texto[i] == '<' && IniciaTag(texto, i) ? texto.find('>', i) : std::string_view::npos;
        if (fim == std::string_view::npos) {
            f.Texto(texto[i++]);
            continue;
        }
        f.Marcacao(LerTag(texto.substr(i + 1, fim - i - 1)));
        i = fim + 1;
    }
    return f.Fim();
}

} // namespace fw
