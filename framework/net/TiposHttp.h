#pragma once
// Plain values the HTTP client works with: header lists, methods, a reply and the parts of a form upload.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Header lines in the order given; a name may repeat. Names compare ignoring ASCII case.
using CabecalhosHttp = std::vector<std::pair<std::string, std::string>>;
// Query parameters in the order given, as plain (not yet encoded) text.
using ParametrosUrl = std::vector<std::pair<std::string, std::string>>;

enum class MetodoHttp { Get, Post, Put, Patch, Delete };

// "GET", "POST", ...
std::string_view NomeMetodo(MetodoHttp metodo);

inline constexpr std::string_view kTipoJson = "application/json";
inline constexpr std::string_view kTipoTexto = "text/plain";

struct RespostaHttp {
    int status = 0; // 0 until a reply arrives
    std::string motivo;
    CabecalhosHttp cabecalhos;
    std::string corpo;

    // The first value of the header, "" when missing.
    std::string Cabecalho(std::string_view nome) const;
};

// A text field of a multipart form.
struct CampoFormulario {
    std::string nome;
    std::string valor;
};

// A file of a multipart form, its bytes in memory.
struct ArquivoFormulario {
    std::string nome;
    std::string nomeArquivo;
    std::string conteudo;
    std::string tipoConteudo = "application/octet-stream";
};

} // namespace fw
