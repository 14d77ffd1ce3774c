#pragma once
// URL pieces for the HTTP client: splitting a URL into what the connection needs, the form that may be
// shown in messages, and percent-encoding of one component.

#include <string>
#include <string_view>

namespace fw {

struct PartesUrl {
    bool https = false;
    std::string host; // an IPv6 address without its brackets
    int porta = 0;    // 80 or 443 when the URL names none
    std::string alvo; // path and query as sent, starting with '/'; the fragment is dropped
    std::string usuario;
    std::string senha; // from "scheme://user:password@host", percent-decoded
};

// Only http and https. Spaces and bytes beyond ASCII in the path and query are percent-encoded; the rest
// is sent as given. Throws ENError for another scheme, a missing host, a bad port or a control character
// (which could split the request line); the text never holds the query or credentials.
PartesUrl AnalisarUrl(std::string_view url);

// scheme://host[:port]/path: no credentials, query or fragment. Never throws.
std::string UrlParaMensagem(std::string_view url);

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX: fits a path segment, a query name or
// a query value ("a b/c&d" -> "a%20b%2Fc%26d").
std::string CodificarComponenteUrl(std::string_view texto);

} // namespace fw
