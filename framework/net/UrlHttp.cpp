#include "framework/net/UrlHttp.h"

#include "framework/base/Erros.h"

#include <charconv>
#include <fmt/format.h>

namespace fw {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AcrescentarPercentual(std::string& saida, unsigned char c) {
    saida += '%';
    saida += kHex[c >> 4];
    saida += kHex[c & 0x0F];
}

bool EhNaoReservado(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool EhControle(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DecodificarPercentual(std::string_view texto) {
    std::string saida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '%' && i + 2 < texto.size() && ValorHex(texto[i + 1]) >= 0 &&
            ValorHex(texto[i + 2]) >= 0) {
            saida += static_cast<char>(ValorHex(texto[i + 1]) * 16 + ValorHex(texto[i + 2]));
            i += 2;
        } else {
            saida += texto[i];
        }
    }
    return saida;
}

std::string MinusculaAsciiUrl(std::string_view s) {
    std::string saida(s);
    for (auto& c : saida)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return saida;
}

// The path and query as they go on the request line.
std::string NormalizarAlvo(std::string_view resto) {
    if (auto fragmento = resto.find('#'); fragmento != std::string_view::npos)
        resto = resto.substr(0, fragmento);
    std::string alvo;
    if (resto.empty() || resto.front() != '/') alvo = "/";
    for (unsigned char c : resto) {
        if (c == ' ' || c >= 0x80)
            AcrescentarPercentual(alvo, c);
        else
            alvo += static_cast<char>(c);
    }
    return alvo;
}

int LerPorta(std::string_view texto, std::string_view url) {
    int porta = 0;
    const auto* fim = texto.data() + texto.size();
    auto [p, ec] = std::from_chars(texto.data(), fim, porta);
    if (texto.empty() || ec != std::errc() || p != fim || porta < 1 || porta > 65535)
        throw ENError(fmt::format("Porta inválida na URL {}", UrlParaMensagem(url)));
    return porta;
}

void LerHostPorta(std::string_view hostPorta, std::string_view url, PartesUrl& partes) {
    std::string_view porta;
    if (!hostPorta.empty() && hostPorta.front() == '[') {
        const auto fecha = hostPorta.find(']');
        if (fecha == std::string_view::npos)
            throw ENError(fmt::format("Host inválido na URL {}", UrlParaMensagem(url)));
        partes.host = std::string(hostPorta.substr(1, fecha - 1));
        const auto depois = hostPorta.substr(fecha + 1);
        if (!depois.empty()) {
            if (depois.front() != ':')
                throw ENError(fmt::format("Host inválido na URL {}", UrlParaMensagem(url)));
            porta = depois.substr(1);
            partes.porta = LerPorta(porta, url);
        }
    } else if (const auto doisPontos = hostPorta.rfind(':'); doisPontos != std::string_view::npos) {
        partes.host = std::string(hostPorta.substr(0, doisPontos));
        partes.porta = LerPorta(hostPorta.substr(doisPontos + 1), url);
    } else {
        partes.host = std::string(hostPorta);
    }
    if (partes.host.empty()) throw ENError(fmt::format("URL sem host: {}", UrlParaMensagem(url)));
}

} // namespace

PartesUrl AnalisarUrl(std::string_view url) {
    for (unsigned char c : url)
        if (EhControle(c)) throw ENError("URL inválida: contém caracteres de controle");
    const auto sep = url.find("://");
    const auto esquema =
        sep == std::string_view::npos ? std::string() : MinusculaAsciiUrl(url.substr(0, sep));
    if (esquema != "http" && esquema != "https")
        throw ENError(fmt::format("A URL deve começar por http:// ou https://: {}", UrlParaMensagem(url)));

    PartesUrl partes;
    partes.https = esquema == "https";
    const auto resto = url.substr(sep + 3);
    const auto fimAutoridade = std::min(resto.find_first_of("/?#"), resto.size());
    auto autoridade = resto.substr(0, fimAutoridade);
    if (const auto arroba = autoridade.rfind('@'); arroba != std::string_view::npos) {
        const auto credenciais = autoridade.substr(0, arroba);
        const auto doisPontos = credenciais.find(':');
        partes.usuario = DecodificarPercentual(credenciais.substr(0, doisPontos));
        if (doisPontos != std::string_view::npos)
            partes.senha = DecodificarPercentual(credenciais.substr(doisPontos + 1));
        autoridade = autoridade.substr(arroba + 1);
    }
    LerHostPorta(autoridade, url, partes);
    if (partes.porta == 0) partes.porta = partes.https ? 443 : 80;
    partes.alvo = NormalizarAlvo(resto.substr(fimAutoridade));
    return partes;
}

std::string UrlParaMensagem(std::string_view url) {
    url = url.substr(0, std::min(url.find_first_of("?#"), url.size()));
    std::string saida;
    if (const auto sep = url.find("://"); sep != std::string_view::npos) {
        const auto inicio = sep + 3;
        const auto fimAutoridade = std::min(url.find('/', inicio), url.size());
        const auto arroba = url.substr(0, fimAutoridade).rfind('@');
        saida = std::string(url.substr(0, inicio));
        url = url.substr(arroba != std::string_view::npos && arroba >= inicio ? arroba + 1 : inicio);
    }
    for (unsigned char c : url)
        saida += EhControle(c) ? '?' : static_cast<char>(c);
    return saida;
}

std::string CodificarComponenteUrl(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (unsigned char c : texto) {
        if (EhNaoReservado(c))
            saida += static_cast<char>(c);
        else
            AcrescentarPercentual(saida, c);
    }
    return saida;
}

} // namespace fw
