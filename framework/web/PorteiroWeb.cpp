#include "framework/web/PorteiroWeb.h"

#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fw::web {
namespace {

using RelogioPorteiro = std::chrono::steady_clock;

// A request's line and headers longer than this are refused.
constexpr std::size_t kLimiteCabecalho = 64 * 1024;
// Read from one connection at each turn, so that a fast sender does not starve the others.
constexpr std::size_t kLeituraPorVez = 64 * 1024;
// The longest the watching thread sleeps; a worker waiting to write wakes this often to see a stop.
constexpr auto kFatiaEspera = std::chrono::milliseconds(50);

constexpr const char* kContinuar = "HTTP/1.1 100 Continue\r\n\r\n";

std::string_view Aparado(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The end of the line and headers (after the empty line), or npos.
std::size_t FimCabecalho(std::string_view dados) {
    const auto crlf = dados.find("\r\n\r\n");
    const auto lf = dados.find("\n\n");
    return std::min(crlf == std::string_view::npos ? crlf : crlf + 4,
                    lf == std::string_view::npos ? lf : lf + 2);
}

ExamePedidoWeb RecusaPedido(int status, std::string mensagem) {
    return {
        .situacao = ExamePedidoWeb::Situacao::Recusado, .status = status, .mensagem = std::move(mensagem)};
}

void EnviarSemEsperar(int sock, std::string_view texto) {
    [[maybe_unused]] const auto enviado =
        ::send(sock, texto.data(), texto.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

std::string_view MotivoRecusa(int status) {
    switch (status) {
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Bad Request";
    }
}

std::string RespostaRecusa(int status, std::string_view mensagem) {
    const std::string corpo = nlohmann::json{{"message", mensagem}}.dump();
    return fmt::format(
        "HTTP/1.1 {} {}\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\n"
        "Content-Length: {}\r\n\r\n{}",
        status, MotivoRecusa(status), corpo.size(), corpo);
}

} // namespace

ExamePedidoWeb ExaminarPedidoWeb(std::string_view dados, std::size_t limiteCorpo) {
    const auto fim = FimCabecalho(dados);
    if (fim == std::string_view::npos) {
        if (dados.size() > kLimiteCabecalho) return RecusaPedido(431, "Cabeçalhos da chamada grandes demais");
        return {};
    }
    if (fim > kLimiteCabecalho) return RecusaPedido(431, "Cabeçalhos da chamada grandes demais");
    ExamePedidoWeb exame{.cabecalhoCompleto = true};
    std::size_t corpo = 0;
    auto resto = dados.substr(0, fim);
    resto.remove_prefix(std::min(resto.size(), resto.find('\n') + 1));
    while (!resto.empty()) {
        const auto quebra = resto.find('\n');
        const auto linha = resto.substr(0, quebra);
        resto.remove_prefix(quebra == std::string_view::npos ? resto.size() : quebra + 1);
        const auto doisPontos = linha.find(':');
        if (doisPontos == std::string_view::npos) continue;
        const auto nome = MinusculaASCII(Aparado(linha.substr(0, doisPontos)));
        const auto valor = Aparado(linha.substr(doisPontos + 1));
        if (nome == "content-length") {
            const auto [fimNumero, erro] = std::from_chars(valor.data(), valor.data() + valor.size(), corpo);
            if (valor.empty() || erro != std::errc{} || fimNumero != valor.data() + valor.size())
                return RecusaPedido(400, "Chamada inválida");
        } else if (nome == "transfer-encoding" && MinusculaASCII(valor) != "identity") {
            // Every client of ours sends its length; a body in chunks would need reading to learn its end.
            return RecusaPedido(411, "Envie o corpo da chamada com Content-Length");
        } else if (nome == "expect" && MinusculaASCII(valor) == "100-continue") {
            exame.aguardaContinuar = true;
        }
    }
    if (corpo > limiteCorpo) return RecusaPedido(413, "Corpo da chamada grande demais");
    exame.tamanho = fim + corpo;
    if (dados.size() >= exame.tamanho) exame.situacao = ExamePedidoWeb::Situacao::Completo;
    return exame;
}

struct PorteiroWeb::Conexao {
    Conexao(int s, std::string e, int p) : sock(s), endereco(std::move(e)), porta(p) {}
    ~Conexao() {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    int sock;
    std::string endereco;
    int porta;
    // Received and not yet served.
    std::string dados;
    // Idle between requests, or sending one since `desde`.
    bool ociosa = false;
    Instante desde;
    Instante prazo;
    bool continuarEnviado = false;
    // Refused while still sending: what it sends is read and dropped until it closes or the deadline.
    bool descartando = false;
    // Whole: its bytes are the first `tamanhoPedido` of `dados`.
    bool completa = false;
    std::size_t tamanhoPedido = 0;
    bool encerrar = false;
    int atendidos = 0;
};

namespace {

// The request of a connection, read from memory; the answer written to its socket under the write deadline.
class FluxoPedidoWeb final : public httplib::Stream {
public:
    FluxoPedidoWeb(PorteiroWeb::Conexao& conexao, const std::atomic<bool>& parando,
                   std::chrono::milliseconds prazoEscrita)
        : conexao_(conexao), parando_(parando), prazoEscrita_(prazoEscrita) {}
    // A next request sent ahead stays with the connection.
    ~FluxoPedidoWeb() override { conexao_.dados.erase(0, conexao_.tamanhoPedido); }
    FluxoPedidoWeb(const FluxoPedidoWeb&) = delete;
    FluxoPedidoWeb& operator=(const FluxoPedidoWeb&) = delete;

    bool is_readable() const override { return lidos_ < conexao_.tamanhoPedido; }
    bool is_writable() const override { return AguardarEscrita(); }

    ssize_t read(char* ptr, size_t size) override {
        const auto n = std::min(size, conexao_.tamanhoPedido - lidos_);
        std::copy_n(conexao_.dados.data() + lidos_, n, ptr);
        lidos_ += n;
        return static_cast<ssize_t>(n);
    }

    // Sends it all: the library writes an answer's head in one call whose count it never checks, and the
    // socket does not block.
    ssize_t write(const char* ptr, size_t size) override {
        std::size_t enviados = 0;
        while (enviados < size) {
            const auto n =
                ::send(conexao_.sock, ptr + enviados, size - enviados, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n >= 0) {
                enviados += static_cast<std::size_t>(n);
                continue;
            }
            if (errno == EINTR) continue;
            if ((errno != EAGAIN && errno != EWOULDBLOCK) || !AguardarEscrita()) return -1;
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = conexao_.endereco;
        port = conexao_.porta;
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage endereco{};
        socklen_t tamanho = sizeof(endereco);
        std::array<char, NI_MAXHOST> host{};
        std::array<char, NI_MAXSERV> servico{};
        if (getsockname(conexao_.sock, reinterpret_cast<sockaddr*>(&endereco), &tamanho) == 0 &&
            getnameinfo(reinterpret_cast<const sockaddr*>(&endereco), tamanho, host.data(), host.size(),
                        servico.data(), servico.size(), NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            ip = host.data();
            port = std::atoi(servico.data());
        }
    }

    socket_t socket() const override { return conexao_.sock; }

private:
    // Polls in short slices, so that a stopping server is noticed.
    bool AguardarEscrita() const {
        const auto ate = RelogioPorteiro::now() + prazoEscrita_;
        for (;;) {
            if (parando_) return false;
            const auto agora = RelogioPorteiro::now();
            if (agora >= ate) return false;
            const auto fatia = std::min<RelogioPorteiro::duration>(ate - agora, kFatiaEspera);
            pollfd fd{.fd = conexao_.sock, .events = POLLOUT, .revents = 0};
            const int pronto =
                ::poll(&fd, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(fatia).count()));
            if (pronto > 0) return (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
            if (pronto < 0 && errno != EINTR) return false;
        }
    }

    PorteiroWeb::Conexao& conexao_;
    const std::atomic<bool>& parando_;
    std::chrono::milliseconds prazoEscrita_;
    std::size_t lidos_ = 0;
};

std::string EnderecoRemoto(int sock, int& porta) {
    sockaddr_storage endereco{};
    socklen_t tamanho = sizeof(endereco);
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> servico{};
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0 ||
        getnameinfo(reinterpret_cast<const sockaddr*>(&endereco), tamanho, host.data(), host.size(),
                    servico.data(), servico.size(), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    porta = std::atoi(servico.data());
    return host.data();
}

} // namespace

PorteiroWeb::PorteiroWeb(const OpcoesServidorWeb& opcoes, std::chrono::milliseconds prazoEscrita,
                         Atender atender)
    : opcoes_(opcoes), prazoEscrita_(prazoEscrita), atender_(std::move(atender)) {}

PorteiroWeb::~PorteiroWeb() {
    Parar();
}

void PorteiroWeb::Iniciar() {
    Parar();
    parando_ = false;
    despertador_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (despertador_ < 0) throw ENError("Não foi possível iniciar o servidor web (eventfd)");
    trabalhadores_ = std::make_unique<httplib::ThreadPool>(static_cast<std::size_t>(opcoes_.trabalhadores));
    thread_ = std::thread([this] { Rodar(); });
}

void PorteiroWeb::Parar() {
    if (!thread_.joinable()) return;
    parando_ = true;
    Acordar();
    thread_.join();
    // The requests already given to workers are served (their answers cut if the client is slow to read).
    trabalhadores_->shutdown();
    trabalhadores_.reset();
    conexoes_.clear();
    {
        std::lock_guard trava(mutexEntregues_);
        entregues_.clear();
    }
    ::close(despertador_);
    despertador_ = -1;
}

void PorteiroWeb::Receber(int sock) {
    if (parando_ || despertador_ < 0) {
        ::close(sock);
        return;
    }
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    // An answer goes out as its headers and then its body: without this the body waited for the client's
    // delayed acknowledgement of the headers, some 40 ms on every call.
    int sim = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof(sim));
    int porta = 0;
    auto endereco = EnderecoRemoto(sock, porta);
    auto conexao = std::make_shared<Conexao>(sock, std::move(endereco), porta);
    conexao->desde = RelogioPorteiro::now();
    {
        std::lock_guard trava(mutexEntregues_);
        entregues_.push_back(std::move(conexao));
    }
    Acordar();
}

void PorteiroWeb::Acordar() const {
    const std::uint64_t um = 1;
    [[maybe_unused]] const auto escrito = ::write(despertador_, &um, sizeof(um));
}

void PorteiroWeb::Rodar() {
    std::vector<pollfd> fds;
    while (!parando_) {
        TomarEntregues(RelogioPorteiro::now());
        fds.assign(1, pollfd{.fd = despertador_, .events = POLLIN, .revents = 0});
        auto proximo = RelogioPorteiro::now() + std::chrono::seconds(1);
        for (const auto& c : conexoes_) {
            fds.push_back({.fd = c->sock, .events = POLLIN, .revents = 0});
            proximo = std::min(proximo, c->prazo);
        }
        const auto espera = std::max<RelogioPorteiro::duration>(proximo - RelogioPorteiro::now(), {});
        const int prontos =
            ::poll(fds.data(), fds.size(),
                   static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(espera).count()));
        if (prontos < 0 && errno != EINTR) {
            Log::Erro("Servidor web: poll falhou ({})", errno);
            std::this_thread::sleep_for(kFatiaEspera);
            continue;
        }
        if (fds[0].revents != 0) {
            std::uint64_t valor = 0;
            [[maybe_unused]] const auto lido = ::read(despertador_, &valor, sizeof(valor));
        }
        const auto agora = RelogioPorteiro::now();
        // fds[i + 1] is conexoes_[i]: nothing changes the list between the poll and here.
        for (std::size_t i = 0; i < conexoes_.size(); ++i) {
            auto& c = *conexoes_[i];
            if (fds[i + 1].revents != 0 && !Ler(c, agora)) c.encerrar = true;
            if (!c.encerrar && !c.completa && agora >= c.prazo) c.encerrar = true;
        }
        LimitarBytes();
        std::vector<ConexaoPtr> completas;
        std::erase_if(conexoes_, [&](const ConexaoPtr& c) {
            if (c->completa && !c->encerrar) completas.push_back(c);
            return c->encerrar || c->completa;
        });
        for (auto& c : completas)
            Entregar(std::move(c));
    }
}

void PorteiroWeb::TomarEntregues(Instante agora) {
    std::vector<ConexaoPtr> novas;
    {
        std::lock_guard trava(mutexEntregues_);
        novas.swap(entregues_);
    }
    for (auto& c : novas)
        Admitir(std::move(c), agora);
}

// A new connection waits for its first request under the header deadline; one given back is idle, or
// already holds (part of) the next request sent ahead.
void PorteiroWeb::Admitir(ConexaoPtr conexao, Instante agora) {
    auto& c = *conexao;
    c.completa = false;
    if (c.atendidos > 0) {
        c.ociosa = c.dados.empty();
        c.desde = agora;
        c.continuarEnviado = false;
    }
    c.prazo = c.desde + (c.ociosa ? opcoes_.ociosoConexao : opcoes_.prazoCabecalho);
    Examinar(c, agora);
    if (c.completa || c.encerrar) {
        if (c.completa && !c.encerrar) Entregar(std::move(conexao));
        return;
    }
    const auto endereco = c.endereco;
    conexoes_.push_back(std::move(conexao));
    DespejarAlem(&endereco, opcoes_.conexoesPorEndereco);
    DespejarAlem(nullptr, opcoes_.conexoesAbertas);
    std::erase_if(conexoes_, [](const ConexaoPtr& x) { return x->encerrar; });
}

// Ends connections of the address (of all, when null) while there are more than `limite`: the longest
// idle first, then the one sending its request for longest.
void PorteiroWeb::DespejarAlem(const std::string* endereco, int limite) {
    const auto conta = [&](const ConexaoPtr& c) {
        return !c->encerrar && (!endereco || c->endereco == *endereco);
    };
    auto restantes = std::count_if(conexoes_.begin(), conexoes_.end(), conta);
    while (restantes > limite) {
        ConexaoPtr escolhida;
        for (const auto& c : conexoes_)
            if (conta(c) && (!escolhida || std::pair(!c->ociosa, c->desde) <
                                               std::pair(!escolhida->ociosa, escolhida->desde)))
                escolhida = c;
        escolhida->encerrar = true;
        --restantes;
    }
}

// The bytes kept for requests not yet whole stay under their limit.
void PorteiroWeb::LimitarBytes() {
    std::size_t total = 0;
    for (const auto& c : conexoes_)
        if (!c->encerrar) total += c->dados.size();
    while (total > opcoes_.bytesPendentes) {
        ConexaoPtr escolhida;
        for (const auto& c : conexoes_)
            if (!c->encerrar && !c->completa && !c->dados.empty() &&
                (!escolhida || c->desde < escolhida->desde))
                escolhida = c;
        if (!escolhida) return;
        escolhida->encerrar = true;
        total -= escolhida->dados.size();
    }
}

// False when the client closed or the connection failed.
bool PorteiroWeb::Ler(Conexao& c, Instante agora) {
    std::array<char, kLeituraPorVez> buffer{};
    ssize_t n = 0;
    do {
        n = ::recv(c.sock, buffer.data(), buffer.size(), 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    if (n == 0) return false;
    if (c.descartando) return true;
    c.dados.append(buffer.data(), static_cast<std::size_t>(n));
    if (c.ociosa) {
        c.ociosa = false;
        c.desde = agora;
        c.prazo = agora + opcoes_.prazoCabecalho;
    }
    Examinar(c, agora);
    return true;
}

void PorteiroWeb::Examinar(Conexao& c, Instante agora) {
    // Line breaks between requests are allowed before a request line.
    const auto inicio = c.dados.find_first_not_of("\r\n");
    c.dados.erase(0, inicio == std::string::npos ? c.dados.size() : inicio);
    if (c.dados.empty()) return;
    if (c.ociosa) {
        c.ociosa = false;
        c.desde = agora;
    }
    const auto exame = ExaminarPedidoWeb(c.dados, opcoes_.limiteCorpo);
    switch (exame.situacao) {
    case ExamePedidoWeb::Situacao::Recusado:
        // Closing now would reset the connection under a client still sending, which then never reads the
        // answer: the answer goes first, and the rest of the request is dropped until the client is done.
        EnviarSemEsperar(c.sock, RespostaRecusa(exame.status, exame.mensagem));
        ::shutdown(c.sock, SHUT_WR);
        c.descartando = true;
        c.dados.clear();
        c.prazo = agora + opcoes_.prazoCabecalho;
        return;
    case ExamePedidoWeb::Situacao::Completo:
        c.completa = true;
        c.tamanhoPedido = exame.tamanho;
        return;
    case ExamePedidoWeb::Situacao::Incompleto:
        break;
    }
    c.prazo = c.desde + (exame.cabecalhoCompleto ? opcoes_.prazoPedido : opcoes_.prazoCabecalho);
    if (exame.aguardaContinuar && !c.continuarEnviado) {
        EnviarSemEsperar(c.sock, kContinuar);
        c.continuarEnviado = true;
    }
}

void PorteiroWeb::Entregar(ConexaoPtr conexao) {
    trabalhadores_->enqueue([this, conexao = std::move(conexao)] { Servir(conexao); });
}

void PorteiroWeb::Servir(const ConexaoPtr& conexao) {
    bool manter = false;
    {
        FluxoPedidoWeb fluxo(*conexao, parando_, prazoEscrita_);
        const bool ultimo = ++conexao->atendidos >= opcoes_.pedidosPorConexao || parando_;
        try {
            manter = atender_(fluxo, ultimo) && !ultimo;
        } catch (const std::exception& e) {
            Log::Erro("Servidor web: erro ao atender uma chamada: {}", e.what());
        } catch (...) {
            // A worker ends its call, never the server.
            Log::Erro("Servidor web: falha inesperada ao atender uma chamada");
        }
    }
    if (manter && !parando_) Devolver(conexao);
}

void PorteiroWeb::Devolver(ConexaoPtr conexao) {
    {
        std::lock_guard trava(mutexEntregues_);
        entregues_.push_back(std::move(conexao));
    }
    Acordar();
}

} // namespace fw::web
