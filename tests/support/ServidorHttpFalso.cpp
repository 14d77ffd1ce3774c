/*
 * Runs a real httplib server on loopback, answers from route tables that the test fills, and
 * records what arrives. For plain HTTP with one request per connection, a relay accepts the
 * client, reads the raw request, stores it under the local port of its own connection to the
 * server and only then forwards it; the handler finds the raw text again by the remote port it
 * sees. Otherwise clients reach the server directly and the parsed request is recorded. The
 * routes, records and stop flag are shared between threads under one mutex.
 */
#include "tests/support/ServidorHttpFalso.h"

#include "framework/base/Texto.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace fw::teste {

namespace {

using namespace std::chrono_literals;

// The header lines of a request whose header block ends at `fim`, the request line left out.
ListaCabecalhos LerCabecalhos(std::string_view bruto, std::size_t fim) {
    ListaCabecalhos cabecalhos;
    // The last header's line break is the one at `fim`, so each search inside the loop finds a
    // match. With no headers at all, the request line's own break is at `fim` and the loop does
    // not run.
    for (auto linha = bruto.find("\r\n") + 2; linha < fim;) {
        const auto proxima = bruto.find("\r\n", linha);
        const auto texto = bruto.substr(linha, proxima - linha);
        if (const auto doisPontos = texto.find(':'); doisPontos != std::string_view::npos)
            cabecalhos.emplace_back(std::string(texto.substr(0, doisPontos)),
                                    Trim(texto.substr(doisPontos + 1)));
        linha = proxima + 2;
    }
    return cabecalhos;
}

struct Bruto {
    ListaCabecalhos cabecalhos;
    std::size_t inicioCorpo = 0;
    std::size_t tamanhoCorpo = 0; // as Content-Length announces
};

// nullopt until the whole header block has arrived.
std::optional<Bruto> AnalisarBruto(std::string_view bruto) {
    const auto fim = bruto.find("\r\n\r\n");
    if (fim == std::string_view::npos) return std::nullopt;
    // The body starts after the four bytes of the blank-line marker: in "GET / HTTP/1.1", "Host:
    // a" and the blank line, `fim` is 23 and the body starts at 27. Without a readable
    // Content-Length the size stays 0, and the request counts as complete once its headers end.
    Bruto b{LerCabecalhos(bruto, fim), fim + 4, 0};
    for (const auto& [nome, valor] : b.cabecalhos)
        if (MesmoTexto(nome, "Content-Length"))
            std::from_chars(valor.data(), valor.data() + valor.size(), b.tamanhoCorpo);
    return b;
}

bool RequisicaoCompleta(std::string_view bruto) {
    const auto b = AnalisarBruto(bruto);
    return b && bruto.size() >= b->inicioCorpo + b->tamanhoCorpo;
}

// Reads one whole request (headers and the body Content-Length announces) as it came on the wire; gives up
// after a few seconds or when the client closes.
std::string LerRequisicao(int sock) {
    std::string bruto;
    char buffer[16384];
    const auto limite = std::chrono::steady_clock::now() + 5s;
    // The whole text is examined again after each chunk. The short poll lets the time limit be
    // checked even when the client sends nothing; whatever arrived by then is returned, possibly
    // incomplete.
    while (!RequisicaoCompleta(bruto) && std::chrono::steady_clock::now() < limite) {
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const auto n = ::recv(sock, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        bruto.append(buffer, static_cast<std::size_t>(n));
    }
    return bruto;
}

// send may accept only part of the data, so the rest is sent again until nothing is left.
// MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the test
// process.
bool EnviarTudo(int sock, std::string_view dados) {
    while (!dados.empty()) {
        const auto n = ::send(sock, dados.data(), dados.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        dados.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Passes the reply on until the server closes the connection or the client goes away.
void Repassar(int origem, int destino) {
    char buffer[16384];
    // The loop relies on the server closing the connection after its reply, which the limit of one
    // request per connection in relay mode brings about.
    for (;;) {
        const auto n = ::recv(origem, buffer, sizeof buffer, 0);
        if (n <= 0 || !EnviarTudo(destino, std::string_view(buffer, static_cast<std::size_t>(n)))) return;
    }
}

// Owns one descriptor, with -1 for none. Moving leaves -1 behind so that the descriptor is closed
// once; declaring the moves also rules out copies.
class Socket {
public:
    explicit Socket(int fd = -1) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(Socket&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Socket& operator=(Socket&& o) noexcept {
        if (this != &o) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Port 0 asks the kernel to pick a free port when the address is bound.
sockaddr_in Loopback(int porta) {
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
    return endereco;
}

// Gives the port the kernel chose, so the socket must already be bound or connected.
int PortaLocal(int sock) {
    sockaddr_in endereco{};
    socklen_t tamanho = sizeof endereco;
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    return ntohs(endereco.sin_port);
}

struct LiberarX509 {
    void operator()(X509* x) const { X509_free(x); }
};
struct LiberarChave {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

std::unique_ptr<httplib::Server> ServidorHttps() {
    std::unique_ptr<EVP_PKEY, LiberarChave> chave(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, LiberarX509> cert(X509_new());
    if (!chave || !cert) throw std::runtime_error("não foi possível gerar a chave do servidor de teste");
    // X.509 versions count from zero, so 2 means version 3.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Validity starts a minute in the past, so a small clock difference does not make the
    // certificate not yet valid, and it ends a day from now.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), chave.get());
    auto* nome = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer equal to subject makes it self-issued. Signing comes last because the signature
    // covers all the fields set above.
    X509_set_issuer_name(cert.get(), nome);
    if (X509_sign(cert.get(), chave.get(), EVP_sha256()) <= 0)
        throw std::runtime_error("não foi possível assinar o certificado do servidor de teste");
    // The context takes its own references to the certificate and the key.
    auto servidor = std::make_unique<httplib::SSLServer>(cert.get(), chave.get());
    if (!servidor->is_valid())
        throw std::runtime_error("não foi possível preparar o servidor HTTPS de teste");
    return servidor;
}

bool EhCabecalhoDoServidor(const std::string& nome) {
    // Added by the library to the parsed request, never sent by the client.
    return nome == "LOCAL_ADDR" || nome == "LOCAL_PORT" || nome == "REMOTE_ADDR" || nome == "REMOTE_PORT";
}

} // namespace

std::string RequisicaoRecebida::Cabecalho(std::string_view nome) const {
    for (const auto& [n, v] : cabecalhos)
        if (MesmoTexto(n, nome)) return v;
    return {};
}

std::vector<std::string> RequisicaoRecebida::Valores(std::string_view nome) const {
    std::vector<std::string> valores;
    for (const auto& [n, v] : cabecalhos)
        if (MesmoTexto(n, nome)) valores.push_back(v);
    return valores;
}

// Unlike header names, parameter names must match in case too. The first match wins, and a missing
// name gives "", the same as an empty value.
std::string RequisicaoRecebida::Parametro(std::string_view nome) const {
    for (const auto& [n, v] : parametros)
        if (n == nome) return v;
    return {};
}

// The pointer refers into this object's `partes`, so it must not outlive the request, for instance
// one returned as a temporary. It is null when no part has the name.
const ParteRecebida* RequisicaoRecebida::Parte(std::string_view nome) const {
    for (const auto& p : partes)
        if (p.nome == nome) return &p;
    return nullptr;
}

// Over plain HTTP the clients talk to a relay that keeps each request as it came on the wire and passes it
// on to the library's server: the library sorts headers by name and ignores a body on GET. The relay's
// connection to the server has its own local port, which the server sees as the request's remote port.
struct ServidorHttpFalso::Estado {
    bool https = false;
    std::unique_ptr<httplib::Server> servidor;
    std::thread threadServidor;
    int portaServidor = 0;

    Socket escuta;
    // Equal to `portaServidor` when clients talk to the server directly, otherwise the relay's own
    // port.
    int portaPublica = 0;
    std::thread threadEscuta;
    // Grows only in the listening thread; Parar walks it without the lock, after joining that
    // thread.
    std::vector<std::thread> conexoes;

    mutable std::mutex mutex;
    std::condition_variable aoParar;
    bool parando = false;
    std::map<std::pair<std::string, std::string>, RespostaFalsa> rotas;
    std::map<std::pair<std::string, std::string>, ServidorHttpFalso::GeradorResposta> rotasDinamicas;
    // Separate from `mutex` so that generators run one at a time while still being able to call
    // the server's public methods, which lock `mutex`.
    std::mutex mutexGerador;
    std::vector<RequisicaoRecebida> requisicoes;
    std::map<int, std::string> brutos; // by the relay's local port
    std::set<int> portasRemotas;       // one per connection (all come from 127.0.0.1)

    void Escutar() {
        for (;;) {
            {
                std::lock_guard trava(mutex);
                if (parando) return;
            }
            // Waiting at most 50 ms at a time lets the loop notice `parando` without needing a
            // connection to wake it.
            pollfd p{escuta.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int cliente = ::accept(escuta.fd(), nullptr, nullptr);
            if (cliente < 0) continue;
            std::lock_guard trava(mutex);
            // The new thread takes ownership of the descriptor and closes it when Retransmitir
            // returns.
            conexoes.emplace_back([this, cliente] { Retransmitir(Socket(cliente)); });
        }
    }

    void Retransmitir(Socket cliente) {
        const auto bruto = LerRequisicao(cliente.fd());
        Socket servidorInterno(::socket(AF_INET, SOCK_STREAM, 0));
        const auto endereco = Loopback(portaServidor);
        // With nothing received or no connection to the server, returning closes the client's
        // socket without a reply.
        if (bruto.empty() || ::connect(servidorInterno.fd(), reinterpret_cast<const sockaddr*>(&endereco),
                                       sizeof endereco) != 0)
            return;
        {
            std::lock_guard trava(mutex);
            // The local port exists only after connect, and the text must be stored before it is
            // forwarded: the handler may run as soon as the server has the request.
            brutos[PortaLocal(servidorInterno.fd())] = bruto;
        }
        if (EnviarTudo(servidorInterno.fd(), bruto)) Repassar(servidorInterno.fd(), cliente.fd());
    }

    RequisicaoRecebida Registrar(const httplib::Request& req) {
        RequisicaoRecebida r{req.method, req.path, req.target, {}, {}, {}, {}};
        std::string bruto;
        {
            std::lock_guard trava(mutex);
            // Erased once taken, since the kernel may give the same port to a later connection.
            // Without the relay nothing is found, `bruto` stays empty and the parsed request is
            // used below.
            if (auto it = brutos.find(req.remote_port); it != brutos.end()) {
                bruto = std::move(it->second);
                brutos.erase(it);
            }
        }
        if (auto b = AnalisarBruto(bruto)) {
            r.cabecalhos = std::move(b->cabecalhos);
            r.corpo = bruto.substr(b->inicioCorpo, b->tamanhoCorpo);
        } else {
            for (const auto& [nome, valor] : req.headers)
                if (!EhCabecalhoDoServidor(nome)) r.cabecalhos.emplace_back(nome, valor);
            r.corpo = req.body;
        }
        // Query parameters and form parts come from the library's parsing in both cases.
        r.parametros.assign(req.params.begin(), req.params.end());
        for (const auto& [nome, arquivo] : req.files)
            r.partes.push_back({arquivo.name, arquivo.filename, arquivo.content_type, arquivo.content});
        return r;
    }

    // Records the request and picks its reply under one lock, then works on copies, so the test
    // may change routes while a reply is being made. A dynamic route is looked up first.
    void Atender(const httplib::Request& req, httplib::Response& res) {
        auto recebida = Registrar(req);
        std::optional<RespostaFalsa> resposta;
        ServidorHttpFalso::GeradorResposta gerador;
        {
            std::lock_guard trava(mutex);
            if (auto it = rotasDinamicas.find({req.method, req.path}); it != rotasDinamicas.end())
                gerador = it->second;
            else if (auto r = rotas.find({req.method, req.path}); r != rotas.end())
                resposta = r->second;
            // Recorded before the route is known to exist and before any delay, so requests
            // answered 404 or still waiting are listed too.
            requisicoes.push_back(recebida);
            portasRemotas.insert(req.remote_port);
        }
        if (gerador) {
            std::lock_guard trava(mutexGerador);
            resposta = gerador(recebida);
        }
        if (!resposta) {
            res.status = 404;
            res.set_content("rota não configurada", "text/plain");
            return;
        }
        if (resposta->atraso > 0ms) {
            std::unique_lock trava(mutex);
            // The wait releases the mutex, so other requests go on meanwhile; Parar wakes it early
            // by setting `parando`.
            aoParar.wait_for(trava, resposta->atraso, [this] { return parando; });
        }
        res.status = resposta->status;
        // Headers are added without replacing, so a repeated name such as Set-Cookie is sent once
        // for each value.
        for (const auto& [nome, valor] : resposta->cabecalhos)
            res.headers.emplace(nome, valor);
        if (resposta->tipoConteudo.empty())
            res.body = resposta->corpo;
        else
            res.set_content(resposta->corpo, resposta->tipoConteudo);
    }

    void IniciarServidor(const ConexoesMantidas& mantidas) {
        const auto atender = [this](const httplib::Request& req, httplib::Response& res) {
            Atender(req, res);
        };
        // The patterns match every path, so choosing the route is left to Atender and unknown
        // paths are recorded as well.
        servidor->Get(".*", atender);
        servidor->Post(".*", atender);
        servidor->Put(".*", atender);
        servidor->Patch(".*", atender);
        servidor->Delete(".*", atender);
        servidor->Options(".*", atender);
        servidor->set_keep_alive_max_count(static_cast<std::size_t>(mantidas.requisicoes));
        servidor->set_keep_alive_timeout(mantidas.ociosidade.count());
        // Binding before the thread starts makes the port known here and lets a failure throw to
        // the constructor's caller.
        portaServidor = servidor->bind_to_any_port("127.0.0.1");
        if (portaServidor <= 0) throw std::runtime_error("o servidor HTTP de teste não conseguiu uma porta");
        threadServidor = std::thread([this] { servidor->listen_after_bind(); });
        const auto limite = std::chrono::steady_clock::now() + 5s;
        // Holds the constructor until the server is running, for at most five seconds.
        while (!servidor->is_running() && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(1ms);
    }

    void IniciarRetransmissao() {
        escuta = Socket(::socket(AF_INET, SOCK_STREAM, 0));
        const auto endereco = Loopback(0);
        if (escuta.fd() < 0 ||
            ::bind(escuta.fd(), reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0 ||
            ::listen(escuta.fd(), 16) != 0)
            throw std::runtime_error("o servidor HTTP de teste não conseguiu uma porta");
        portaPublica = PortaLocal(escuta.fd());
        threadEscuta = std::thread([this] { Escutar(); });
    }

    // The order matters: the listener is joined first so `conexoes` stops growing, then the relay
    // threads, which still need the server to finish their replies, and only then is the server
    // stopped.
    void Parar() {
        {
            // Setting the flag under the mutex keeps a delayed reply from missing the notification
            // between its check and its wait.
            std::lock_guard trava(mutex);
            parando = true;
        }
        aoParar.notify_all();
        if (threadEscuta.joinable()) threadEscuta.join();
        // No new connection is accepted now; those under way end once the server answers them.
        for (auto& t : conexoes)
            t.join();
        servidor->stop();
        if (threadServidor.joinable()) threadServidor.join();
    }
};

// One request per connection is what selects the relay for plain HTTP in the constructor below.
ServidorHttpFalso::ServidorHttpFalso(Protocolo protocolo)
    : ServidorHttpFalso(ConexoesMantidas{1, std::chrono::seconds(5)}, protocolo) {}

ServidorHttpFalso::ServidorHttpFalso(ConexoesMantidas mantidas, Protocolo protocolo)
    : estado_(std::make_unique<Estado>()) {
    auto& e = *estado_;
    e.https = protocolo == Protocolo::HttpsAutoAssinado;
    e.servidor = e.https ? ServidorHttps() : std::make_unique<httplib::Server>();
    // Must come before the relay starts, because each relayed connection uses `portaServidor`.
    e.IniciarServidor(mantidas);
    // The relay passes one request per connection on; a kept connection goes to the server itself.
    if (e.https || mantidas.requisicoes > 1)
        e.portaPublica = e.portaServidor;
    else
        e.IniciarRetransmissao();
}

ServidorHttpFalso::~ServidorHttpFalso() {
    estado_->Parar();
}

int ServidorHttpFalso::Porta() const {
    return estado_->portaPublica;
}

std::string ServidorHttpFalso::Url() const {
    return (estado_->https ? "https://127.0.0.1:" : "http://127.0.0.1:") +
           std::to_string(estado_->portaPublica);
}

void ServidorHttpFalso::Rota(std::string metodo, std::string caminho, RespostaFalsa resposta) {
    std::lock_guard trava(estado_->mutex);
    estado_->rotas[{std::move(metodo), std::move(caminho)}] = std::move(resposta);
}

void ServidorHttpFalso::RotaDinamica(std::string metodo, std::string caminho, GeradorResposta gerador) {
    std::lock_guard trava(estado_->mutex);
    estado_->rotasDinamicas[{std::move(metodo), std::move(caminho)}] = std::move(gerador);
}

void ServidorHttpFalso::RotaNaoAutorizada(std::string metodo, std::string caminho) {
    Rota(std::move(metodo), std::move(caminho),
         {401,
          R"({"erro": "token inválido ou expirado"})",
          "application/json",
          {{"WWW-Authenticate", "Bearer"}}});
}

void ServidorHttpFalso::RotaJsonInvalido(std::string metodo, std::string caminho, std::string corpo) {
    Rota(std::move(metodo), std::move(caminho), {200, std::move(corpo), "application/json", {}});
}

void ServidorHttpFalso::RotaLenta(std::string metodo, std::string caminho, std::chrono::milliseconds atraso) {
    Rota(std::move(metodo), std::move(caminho), {200, R"({"ok": true})", "application/json", {}, atraso});
}

// Answers a copy, so the test can read it while the server goes on recording.
std::vector<RequisicaoRecebida> ServidorHttpFalso::Requisicoes() const {
    std::lock_guard trava(estado_->mutex);
    return estado_->requisicoes;
}

// Two requests over one kept connection share a remote port and count once. Through the relay the
// port is that of its own connection, one for each client connection it forwards.
int ServidorHttpFalso::ConexoesAceitas() const {
    std::lock_guard trava(estado_->mutex);
    return static_cast<int>(estado_->portasRemotas.size());
}

RequisicaoRecebida ServidorHttpFalso::UltimaRequisicao() const {
    std::lock_guard trava(estado_->mutex);
    if (estado_->requisicoes.empty()) {
        // This failure is not fatal, so the test goes on with the empty request returned below.
        ADD_FAILURE() << "o servidor HTTP de teste não recebeu nenhuma requisição";
        return {};
    }
    return estado_->requisicoes.back();
}

} // namespace fw::teste
