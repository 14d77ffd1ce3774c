#pragma once
// Errors of HTTP calls. Their texts name the URL without its query string and credentials and never hold
// a secret; when there was an answer, they name the file in the temp folder where it was kept (masked).

#include "framework/base/Erros.h"

#include <filesystem>
#include <string>

namespace fw {

class EHttp : public ENError {
public:
    // status 0 for a transport error (no reply). arquivo may be empty when the answer could not be kept.
    EHttp(const std::string& mensagem, std::string url, int status, std::filesystem::path arquivo,
          std::string motivo = {});

    // Without query string and credentials.
    const std::string& Url() const { return url_; }
    int Status() const { return status_; }
    const std::filesystem::path& ArquivoResposta() const { return arquivo_; }
    // Why the call failed, without the service, the URL or the file ("não foi possível conectar ao
    // servidor"), for a line that has room for the reason only.
    const std::string& Motivo() const { return motivo_; }

private:
    std::string url_;
    int status_;
    std::filesystem::path arquivo_;
    std::string motivo_;
};

// The service answered 401: the credentials are missing, wrong or expired.
class EHttpNaoAutorizado : public EHttp {
public:
    using EHttp::EHttp;
};

} // namespace fw
