#pragma once
// The built browser client's files as the server answers them: the variant compressed at build time
// (".br", ".gz") when the browser takes it, else the plain file, and never compressed per request. Hashed
// assets ("/assets/...") are kept by the browser for a year; everything else, index.html first, is not kept.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fw::web {

struct ArquivoEstatico {
    std::filesystem::path caminho; // the file to send
    std::string tipoConteudo;
    std::string codificacao;   // "br", "gzip" or empty
    std::string cacheControl;  // the Cache-Control header
    bool temVariantes = false; // compressed variants exist: the answer varies by Accept-Encoding
};

// The file for GET `caminho` ("/" is index.html) given the request's Accept-Encoding; nothing when the
// path leaves the folder, names a hidden file or no regular file.
std::optional<ArquivoEstatico> AcharArquivoEstatico(const std::filesystem::path& pasta,
                                                    std::string_view caminho,
                                                    std::string_view aceitaCodificacao);

} // namespace fw::web
