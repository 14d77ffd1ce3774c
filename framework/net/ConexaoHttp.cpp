#include "framework/net/ConexaoHttp.h"

#include "framework/base/Erros.h"

#include <httplib.h>

namespace fw {

namespace {

std::unique_ptr<httplib::ClientImpl> CriarCliente(const PartesUrl& partes) {
    std::unique_ptr<httplib::ClientImpl> cliente;
    if (partes.https) {
        auto ssl = std::make_unique<httplib::SSLClient>(partes.host, partes.porta);
        if (!ssl->is_valid()) throw ENError("Não foi possível preparar a conexão segura (TLS)");
        ssl->enable_server_certificate_verification(true);
        cliente = std::move(ssl);
    } else {
        cliente = std::make_unique<httplib::ClientImpl>(partes.host, partes.porta);
    }
    // The target is already encoded (AnalisarUrl, TnUrlBuilder); encoding it again would change it.
    cliente->set_url_encode(false);
    cliente->set_keep_alive(true);
    // A request's headers and body go in two writes: on a kept connection, Nagle's wait for the ACK of the
    // first (which the server delays) would stall every request with a body by tens of milliseconds.
    cliente->set_tcp_nodelay(true);
    cliente->set_follow_location(false);
    return cliente;
}

} // namespace

ConexaoHttp::ConexaoHttp() = default;
ConexaoHttp::~ConexaoHttp() = default;
ConexaoHttp::ConexaoHttp(const ConexaoHttp&) {}
ConexaoHttp& ConexaoHttp::operator=(const ConexaoHttp& outra) {
    if (this != &outra) cliente_.reset();
    return *this;
}
ConexaoHttp::ConexaoHttp(ConexaoHttp&&) noexcept = default;
ConexaoHttp& ConexaoHttp::operator=(ConexaoHttp&&) noexcept = default;

httplib::ClientImpl& ConexaoHttp::Cliente(const PartesUrl& partes, std::chrono::milliseconds timeoutConexao,
                                          std::chrono::milliseconds timeoutLeitura) {
    if (!cliente_ || https_ != partes.https || host_ != partes.host || porta_ != partes.porta) {
        cliente_.reset();
        cliente_ = CriarCliente(partes);
        https_ = partes.https;
        host_ = partes.host;
        porta_ = partes.porta;
    }
    // Credentials and timeouts belong to the request, not to the connection: each request sets its own.
    cliente_->set_basic_auth(partes.usuario, partes.senha);
    cliente_->set_connection_timeout(timeoutConexao);
    cliente_->set_read_timeout(timeoutLeitura);
    cliente_->set_write_timeout(timeoutLeitura);
    return *cliente_;
}

} // namespace fw
