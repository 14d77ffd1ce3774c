#pragma once
// The HTTP library's client of one scheme, host and port, kept so that the requests of one TnHTTP to the same
// server go over one connection while the server keeps it open. The library checks, before each request,
// that the kept connection is still open, and connects again when the server closed it; it closes the
// connection after a failed exchange or a reply with "Connection: close". A copy starts without a
// connection: two clients never share one.

#include "framework/net/UrlHttp.h"

#include <chrono>
#include <memory>
#include <string>

namespace httplib {
class ClientImpl;
}

namespace fw {

class ConexaoHttp {
public:
    ConexaoHttp();
    ~ConexaoHttp();
    ConexaoHttp(const ConexaoHttp&);
    ConexaoHttp& operator=(const ConexaoHttp&);
    ConexaoHttp(ConexaoHttp&&) noexcept;
    ConexaoHttp& operator=(ConexaoHttp&&) noexcept;

    // The client for the URL's server, the kept one when scheme, host and port are the same (with the
    // URL's credentials for this request); another server's replaces it. Throws ENError when TLS cannot be
    // prepared.
    httplib::ClientImpl& Cliente(const PartesUrl& partes, std::chrono::milliseconds timeoutConexao,
                                 std::chrono::milliseconds timeoutLeitura);

private:
    bool https_ = false;
    std::string host_;
    int porta_ = 0;
    std::unique_ptr<httplib::ClientImpl> cliente_;
};

} // namespace fw
