#pragma once
// Message texts with a little formatting: bold and line breaks, written as <b>, </b> and <br>. Anything
// else that looks like markup is dropped, so a text that carries outside data (a name, a description) can
// go into a page as it is.

#include <string>
#include <string_view>

namespace fw {

struct TextoFormatado {
    // Only <b>, </b> and <br>, bold balanced; every other tag dropped; & < > " ' escaped.
    std::string html;
    // No tags, <br> as a line break, nothing escaped.
    std::string plano;
};

// Tag names are read in any case and their attributes dropped ("<B class=x>" is "<b>", "<br/>" is "<br>").
// A '<' that starts no tag ("a < b") is text.
TextoFormatado FormatarHtmlMensagem(std::string_view texto);

} // namespace fw
