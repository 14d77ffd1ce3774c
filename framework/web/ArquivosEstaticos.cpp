#include "framework/web/ArquivosEstaticos.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace fw::web {
namespace {

std::string MinusculasEstaticos(std::string_view texto) {
    std::string saida(texto);
    std::transform(saida.begin(), saida.end(), saida.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return saida;
}

std::string_view AparadoEstaticos(std::string_view texto) {
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t'))
        texto.remove_prefix(1);
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t'))
        texto.remove_suffix(1);
    return texto;
}

// Whether Accept-Encoding names the coding with a weight above zero ("br;q=0" refuses it).
bool AceitaCodificacao(std::string_view aceita, std::string_view codificacao) {
    const auto lista = MinusculasEstaticos(aceita);
    std::string_view resto = lista;
    while (!resto.empty()) {
        const auto virgula = resto.find(',');
        const auto item = resto.substr(0, virgula);
        resto = virgula == std::string_view::npos ? std::string_view{} : resto.substr(virgula + 1);
        const auto pontoVirgula = item.find(';');
        if (AparadoEstaticos(item.substr(0, pontoVirgula)) != codificacao) continue;
        if (pontoVirgula == std::string_view::npos) return true;
        auto parametro = AparadoEstaticos(item.substr(pontoVirgula + 1));
        if (!parametro.starts_with("q=")) return true;
        parametro.remove_prefix(2);
        return parametro.find_first_not_of("0.") != std::string_view::npos;
    }
    return false;
}

std::string TipoPorExtensao(const std::filesystem::path& arquivo) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTipos{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".txt", "text/plain; charset=utf-8"},
        {".webp", "image/webp"},
    }};
    const auto extensao = MinusculasEstaticos(arquivo.extension().string());
    for (const auto& [ext, tipo] : kTipos)
        if (ext == extensao) return std::string(tipo);
    return "application/octet-stream";
}

bool ArquivoComum(const std::filesystem::path& p) {
    std::error_code erro;
    return std::filesystem::is_regular_file(p, erro);
}

} // namespace

std::optional<ArquivoEstatico> AcharArquivoEstatico(const std::filesystem::path& pasta,
                                                    std::string_view caminho,
                                                    std::string_view aceitaCodificacao) {
    if (!caminho.starts_with('/')) return std::nullopt;
    caminho.remove_prefix(1);
    if (caminho.empty()) caminho = "index.html";
    // Segment by segment: no "..", no hidden names, nothing a path could use to step outside the folder.
    std::filesystem::path relativo;
    std::string_view resto = caminho;
    while (true) {
        const auto barra = resto.find('/');
        const auto segmento = resto.substr(0, barra);
        if (segmento.empty() || segmento.front() == '.' ||
            segmento.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos)
            return std::nullopt;
        relativo /= std::string(segmento);
        if (barra == std::string_view::npos) break;
        resto.remove_prefix(barra + 1);
    }
    const auto arquivo = pasta / relativo;
    if (!ArquivoComum(arquivo)) return std::nullopt;

    ArquivoEstatico saida{.caminho = arquivo, .tipoConteudo = TipoPorExtensao(arquivo)};
    saida.cacheControl = caminho.starts_with("assets/") ? "public, max-age=31536000, immutable" : "no-store";
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kVariantes{
        {{".br", "br"}, {".gz", "gzip"}}};
    for (const auto& [sufixo, codificacao] : kVariantes) {
        auto variante = arquivo;
        variante += std::string(sufixo);
        if (!ArquivoComum(variante)) continue;
        saida.temVariantes = true;
        if (saida.codificacao.empty() && AceitaCodificacao(aceitaCodificacao, codificacao)) {
            saida.caminho = std::move(variante);
            saida.codificacao = std::string(codificacao);
        }
    }
    return saida;
}

} // namespace fw::web
