/*
 * Turns each call into one HTTP exchange and either returns the reply or throws. The verb methods
 * go through Enviar, which settles the content type, and from there to Executar; Download goes to
 * Executar directly with a target path. Executar merges the client's headers with the call's,
 * sends over the connection kept in conexao_, takes the body chunk by chunk under the size limit,
 * and leaves the reply in ultima_. Two scoped helpers guard the exchange: one removes an
 * unfinished download, the other stops the client at the deadline.
 */
#include "framework/net/TnHTTP.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/net/FalhasHttp.h"
#include "framework/net/UrlHttp.h"
#include "framework/session/TnConfig.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fmt/format.h>
#include <fstream>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <stop_token>
#include <thread>
#include <utility>

namespace fw {

// Arguments of one exchange. url, extras and destino refer to the caller's objects, so a Chamada
// must not outlive the call that built it. It is filled by position, so the order of the members
// matters.
struct TnHTTP::Chamada {
    MetodoHttp metodo = MetodoHttp::Get;
    const std::string& url;
    std::string corpo;
    std::string tipoConteudo;
    const CabecalhosHttp& extras;
    const std::filesystem::path* destino = nullptr;
};

namespace {

// Compares explicit ASCII ranges, so the locale plays no part and the bytes of an accented UTF-8
// letter (0x80 and up) are refused.
bool EhCaractereToken(unsigned char c) {
    static constexpr std::string_view kSimbolos = "!#$%&'*+-.^_`|~";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           kSimbolos.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string SemControles(std::string_view texto) {
    std::string saida;
    for (unsigned char c : texto)
        saida += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return saida;
}

void ValidarCabecalho(const std::string& nome, const std::string& valor) {
    // all_of is true for an empty range, hence the separate test for an empty name.
    if (nome.empty() ||
        !std::all_of(nome.begin(), nome.end(), [](unsigned char c) { return EhCaractereToken(c); }))
        throw ENError(fmt::format("Nome de cabeçalho HTTP inválido: \"{}\"", SemControles(nome)));
    // The length 3 is needed to include the NUL: built from the literal alone, the view would end
    // before it. The message leaves the value out, as it may be a credential.
    if (valor.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        throw ENError(fmt::format("Valor do cabeçalho HTTP {} contém quebra de linha", nome));
}

// Text and JSON bodies are UTF-8; a type that names its charset is kept.
std::string ComCharset(std::string_view tipo) {
    if (tipo.empty()) return {};
    const auto minuscula = MinusculaASCII(tipo);
    if (minuscula.find("charset=") != std::string::npos) return std::string(tipo);
    // Parameters are cut off before the type is judged: "Text/HTML; q=1" is tested as "text/html"
    // and returned as "Text/HTML; q=1; charset=utf-8". With no ';' find gives npos and substr
    // takes the whole text.
    const std::string base = Trim(std::string_view(minuscula).substr(0, minuscula.find(';')));
    const bool textual = base.starts_with("text/") || base.ends_with("/json") || base.ends_with("+json") ||
                         base.ends_with("/xml") || base.ends_with("+xml");
    return textual ? std::string(tipo) + "; charset=utf-8" : std::string(tipo);
}

std::string TextoJson(const nlohmann::json& corpo) {
    try {
        // dump() in its default strict mode throws on invalid UTF-8, which becomes an ENError
        // here, before anything is sent.
        return corpo.dump();
    } catch (const nlohmann::json::exception& e) {
        throw ENError(fmt::format("O corpo JSON tem texto que não é UTF-8 válido: {}", e.what()));
    }
}

// The 9-character prefix and 32 random letters make 41 characters, within the 70 that multipart
// allows.
std::string NovaFronteira() {
    static constexpr std::string_view kLetras =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::random_device rd;
    // Both bounds are inclusive, hence size() - 1: indexes 0 to 61.
    std::uniform_int_distribution<std::size_t> sorteio(0, kLetras.size() - 1);
    std::string fronteira = "----vorn-";
    for (int i = 0; i < 32; ++i)
        fronteira += kLetras[sorteio(rd)];
    return fronteira;
}

// A quoted parameter of Content-Disposition: quotes and line breaks percent-encoded, as browsers do, so
// that a file name cannot end the header.
std::string ParametroDisposicao(std::string_view valor) {
    std::string saida;
    for (char c : valor) {
        if (c == '"')
            saida += "%22";
        else if (c == '\r')
            saida += "%0D";
        else if (c == '\n')
            saida += "%0A";
        else
            saida += c;
    }
    return saida;
}

// Stricter than the format needs: the boundary counts as taken wherever it occurs in a value or
// file, even in the middle of a line.
bool FronteiraLivre(std::string_view fronteira, const std::vector<CampoFormulario>& campos,
                    const std::vector<ArquivoFormulario>& arquivos) {
    for (const auto& c : campos)
        if (c.valor.find(fronteira) != std::string::npos) return false;
    for (const auto& a : arquivos)
        if (a.conteudo.find(fronteira) != std::string::npos) return false;
    return true;
}

// With boundary B, the field x=1 gives "--B", its Content-Disposition line, an empty line, "1" and
// a line break; "--B--" then closes the body. The line break after each content belongs to the
// delimiter that follows, not to the content.
std::string CorpoMultipart(std::string_view fronteira, const std::vector<CampoFormulario>& campos,
                           const std::vector<ArquivoFormulario>& arquivos) {
    std::string corpo;
    for (const auto& c : campos) {
        corpo += fmt::format("--{}\r\nContent-Disposition: form-data; name=\"{}\"\r\n\r\n", fronteira,
                             ParametroDisposicao(c.nome));
        corpo += c.valor;
        corpo += "\r\n";
    }
    for (const auto& a : arquivos) {
        // The type is written unescaped into the part's headers, so a line break in it would begin
        // another header. An empty type passes this check and is replaced below.
        ValidarCabecalho("Content-Type", a.tipoConteudo);
        corpo += fmt::format("--{}\r\nContent-Disposition: form-data; name=\"{}\"; filename=\"{}\"\r\n"
                             "Content-Type: {}\r\n\r\n",
                             fronteira, ParametroDisposicao(a.nome), ParametroDisposicao(a.nomeArquivo),
                             a.tipoConteudo.empty() ? "application/octet-stream" : a.tipoConteudo);
        corpo += a.conteudo;
        corpo += "\r\n";
    }
    corpo += fmt::format("--{}--\r\n", fronteira);
    return corpo;
}

// Executar uses this text only after ruling out its own deadline and size limit, since stopping
// the client for either also surfaces as a library error.
std::string DescreverErro(httplib::Error erro) {
    switch (erro) {
    case httplib::Error::Connection:
        return "não foi possível conectar ao servidor";
    case httplib::Error::ConnectionTimeout:
        return "tempo esgotado ao conectar ao servidor";
    case httplib::Error::Read:
        return "sem resposta no tempo limite, ou a conexão foi encerrada";
    case httplib::Error::Write:
        return "falha ao enviar a requisição (tempo esgotado ou conexão encerrada)";
    case httplib::Error::SSLConnection:
        return "falha ao estabelecer a conexão segura (TLS)";
    case httplib::Error::SSLServerVerification:
        return "o certificado do servidor não pôde ser verificado";
    case httplib::Error::SSLLoadingCerts:
        return "não foi possível carregar os certificados confiáveis do sistema";
    case httplib::Error::Compression:
        return "falha ao descompactar a resposta";
    case httplib::Error::Canceled:
        return "requisição interrompida";
    default:
        return fmt::format("erro de transporte ({})", httplib::to_string(erro));
    }
}

// The body moved, not copied: an answer can be megabytes.
RespostaHttp ParaResposta(httplib::Response&& res) {
    RespostaHttp r;
    r.status = res.status;
    r.motivo = res.reason;
    r.cabecalhos.assign(res.headers.begin(), res.headers.end());
    r.corpo = std::move(res.body);
    return r;
}

// The partial file of a download, removed unless the download completes.
class ArquivoParcial {
public:
    // The partial file sits beside the target ("a.zip" gives "a.zip.parte"), so the final rename
    // stays within one folder. trunc discards what an earlier run may have left there.
    explicit ArquivoParcial(const std::filesystem::path& destino)
        : destino_(destino), parcial_(destino.string() + ".parte"),
          saida_(parcial_, std::ios::binary | std::ios::trunc) {
        if (!saida_) throw ENError(fmt::format("Não foi possível criar o arquivo {}", parcial_.string()));
    }
    // Closes before removing, because Windows does not delete a file that is open this way. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~ArquivoParcial() {
        if (concluido_) return;
        saida_.close();
        std::error_code ec;
        std::filesystem::remove(parcial_, ec);
    }
    ArquivoParcial(const ArquivoParcial&) = delete;
    ArquivoParcial& operator=(const ArquivoParcial&) = delete;

    // A failure is remembered: once a write fails, each later call answers false too. Executar's
    // receiver passes that false on to the library, which ends the transfer.
    bool Escrever(const char* dados, std::size_t n) {
        saida_.write(dados, static_cast<std::streamsize>(n));
        falhou_ = falhou_ || !saida_;
        return !falhou_;
    }
    bool Falhou() const { return falhou_; }

    // close() flushes the last buffered bytes, so a full disk may show only here; the stream is
    // therefore tested after it and before the rename.
    void Concluir() {
        saida_.close();
        if (falhou_ || !saida_)
            throw ENError(fmt::format("Não foi possível gravar o arquivo {}", parcial_.string()));
        std::error_code ec;
        std::filesystem::rename(parcial_, destino_, ec);
        if (ec)
            throw ENError(
                fmt::format("Não foi possível gravar o arquivo {}: {}", destino_.string(), ec.message()));
        // Set last, so that a failed close or rename still has the destructor remove the partial
        // file.
        concluido_ = true;
    }

private:
    std::filesystem::path destino_;
    std::filesystem::path parcial_;
    // Must stay declared after parcial_, whose path it opens during construction.
    std::ofstream saida_;
    bool falhou_ = false;
    bool concluido_ = false;
};

// Cuts the exchange off at its deadline, whatever the server is doing: the per-read timeout alone lets a
// server that sends a byte now and then hold the call for ever.
class VigiaPrazoHttp {
public:
    VigiaPrazoHttp(httplib::ClientImpl& cliente, std::chrono::milliseconds prazo)
        : thread_([this, &cliente, prazo](std::stop_token parar) {
              std::mutex m;
              std::unique_lock trava(m);
              std::condition_variable_any cv;
              // The predicate is always false and nothing notifies, so the wait ends at the
              // deadline or on a stop request, and a spurious wakeup just resumes it. The mutex
              // protects no data; the condition variable merely requires one.
              cv.wait_for(trava, parar, prazo, [] { return false; });
              // The exchange finished first: the client must be left alone, as its connection may
              // serve the next request.
              if (parar.stop_requested()) return;
              // Set before stop(), so that when the interrupted send returns, Executar already
              // sees the reason.
              estourou_ = true;
              cliente.stop();
          }) {}
    bool Estourou() const { return estourou_; }

private:
    // Declared before thread_ on purpose: the thread writes it as soon as it starts, and on
    // destruction the jthread is stopped and joined before the flag goes away.
    std::atomic<bool> estourou_{false};
    std::jthread thread_;
};

// Rounds up, so a short limit never reads as zero: 1 ms gives "1 segundo", 1500 ms "2 segundos".
std::string SegundosHttp(std::chrono::milliseconds prazo) {
    const auto segundos = (prazo.count() + 999) / 1000;
    return fmt::format("{} segundo{}", segundos, segundos == 1 ? "" : "s");
}

} // namespace

TnHTTP::TnHTTP(std::chrono::milliseconds timeoutConexao, std::chrono::milliseconds timeoutLeitura)
    : timeoutConexao_(timeoutConexao), timeoutLeitura_(timeoutLeitura) {}

TnHTTP TnHTTP::DaConfiguracao(const TnConfig& config, std::string_view secao) {
    auto url = Trim(config.LerString(secao, "Url"));
    if (url.empty())
        throw ENError(fmt::format("A URL do serviço {} não está configurada (chave Url)", secao));
    // The parsed parts are dropped; the call is here so that a bad Url fails at configuration, not
    // at the first request.
    AnalisarUrl(url);
    const int segundos = config.LerInteiro(secao, "TimeoutSegundos", 0);
    TnHTTP http =
        segundos > 0 ? TnHTTP(std::chrono::seconds(segundos), std::chrono::seconds(segundos)) : TnHTTP();
    // The shift turns megabytes into bytes: 5 becomes 5242880.
    if (const int megabytes = config.LerInteiro(secao, "MegabytesResposta", 0); megabytes > 0)
        http.SetLimiteResposta(static_cast<std::size_t>(megabytes) << 20);
    http.SetServico(std::string(secao));
    http.SetUrlBase(std::move(url));
    if (auto token = config.LerSegredo(secao, "Token"); !token.empty()) {
        // The bare token is registered besides the header, so it is masked wherever it appears,
        // not just after "Bearer".
        http.AdicionarSegredo(token);
        http.AdicionarCabecalho("Authorization", "Bearer " + token);
    }
    return http;
}

void TnHTTP::AdicionarCabecalho(std::string nome, std::string valor) {
    ValidarCabecalho(nome, valor);
    cabecalhos_.emplace_back(std::move(nome), std::move(valor));
}

void TnHTTP::AdicionarSegredo(std::string valor) {
    // An empty text would match at every position of whatever is searched for secrets.
    if (!valor.empty()) segredos_.push_back(std::move(valor));
}

std::vector<std::string> TnHTTP::Segredos(const CabecalhosHttp& extras) const {
    // Works on a copy, so the secrets of one call's extras do not stay in the client.
    auto segredos = segredos_;
    for (const auto* lista : {&cabecalhos_, &extras})
        for (auto& s : SegredosDosCabecalhos(*lista))
            segredos.push_back(std::move(s));
    return segredos;
}

RespostaHttp TnHTTP::Get(const std::string& url) {
    return Enviar(MetodoHttp::Get, url);
}

RespostaHttp TnHTTP::GetComCorpo(const std::string& url, const nlohmann::json& corpo) {
    return EnviarJson(MetodoHttp::Get, url, corpo);
}

RespostaHttp TnHTTP::Post(const std::string& url, std::string corpo, std::string_view tipoConteudo) {
    return Enviar(MetodoHttp::Post, url, std::move(corpo), tipoConteudo);
}

RespostaHttp TnHTTP::PostJson(const std::string& url, const nlohmann::json& corpo) {
    return EnviarJson(MetodoHttp::Post, url, corpo);
}

RespostaHttp TnHTTP::Put(const std::string& url, std::string corpo, std::string_view tipoConteudo) {
    return Enviar(MetodoHttp::Put, url, std::move(corpo), tipoConteudo);
}

RespostaHttp TnHTTP::PutJson(const std::string& url, const nlohmann::json& corpo) {
    return EnviarJson(MetodoHttp::Put, url, corpo);
}

RespostaHttp TnHTTP::Delete(const std::string& url, std::string corpo, std::string_view tipoConteudo) {
    return Enviar(MetodoHttp::Delete, url, std::move(corpo), tipoConteudo);
}

RespostaHttp TnHTTP::DeleteJson(const std::string& url, const nlohmann::json& corpo) {
    return EnviarJson(MetodoHttp::Delete, url, corpo);
}

RespostaHttp TnHTTP::PostMultipart(const std::string& url, const std::vector<CampoFormulario>& campos,
                                   const std::vector<ArquivoFormulario>& arquivos) {
    auto fronteira = NovaFronteira();
    // A clash with 32 random letters is next to impossible, so one pass is the norm; the loop
    // makes the guarantee exact.
    while (!FronteiraLivre(fronteira, campos, arquivos))
        fronteira = NovaFronteira();
    return Enviar(MetodoHttp::Post, url, CorpoMultipart(fronteira, campos, arquivos),
                  "multipart/form-data; boundary=" + fronteira);
}

RespostaHttp TnHTTP::PostCustomHeader(const std::string& url, std::string corpo,
                                      const CabecalhosHttp& cabecalhos, std::string_view tipoConteudo) {
    return Enviar(MetodoHttp::Post, url, std::move(corpo), tipoConteudo, cabecalhos);
}

RespostaHttp TnHTTP::Download(const std::string& url, const std::filesystem::path& destino) {
    // Named because Chamada keeps a reference to it until Executar returns.
    const CabecalhosHttp semExtras;
    return Executar({MetodoHttp::Get, url, {}, {}, semExtras, &destino});
}

RespostaHttp TnHTTP::Enviar(MetodoHttp metodo, const std::string& url, std::string corpo,
                            std::string_view tipoConteudo, const CabecalhosHttp& extras) {
    return Executar({metodo, url, std::move(corpo), ComCharset(tipoConteudo), extras, nullptr});
}

// The body is serialized before Executar runs, so invalid text throws without touching the reply
// kept from the previous call.
RespostaHttp TnHTTP::EnviarJson(MetodoHttp metodo, const std::string& url, const nlohmann::json& corpo,
                                const CabecalhosHttp& extras) {
    return Enviar(metodo, url, TextoJson(corpo), kTipoJson, extras);
}

RespostaHttp TnHTTP::Executar(Chamada chamada) {
    // Cleared before anything can throw, so that a failure below never leaves the previous call's
    // reply looking like this one's.
    ultima_ = {};
    const auto partes = AnalisarUrl(chamada.url);
    const auto metodo = std::string(NomeMetodo(chamada.metodo));
    const bool temTipo = !chamada.tipoConteudo.empty();

    httplib::Request req;
    req.method = metodo;
    req.path = partes.alvo;
    // as_const gives both pointers the same type, which the braced list needs to be deduced.
    for (const CabecalhosHttp* lista : {&std::as_const(cabecalhos_), &chamada.extras})
        for (const auto& [nome, valor] : *lista) {
            // The extras have not been checked before this point. The check precedes the
            // Content-Type skip, so a malformed header fails the call even when it would be
            // dropped.
            ValidarCabecalho(nome, valor);
            if (temTipo && MesmoTexto(nome, "Content-Type")) continue;
            req.headers.emplace(nome, valor);
        }
    if (temTipo) {
        ValidarCabecalho("Content-Type", chamada.tipoConteudo);
        req.headers.emplace("Content-Type", chamada.tipoConteudo);
    }
    req.body = std::move(chamada.corpo);

    // Only a failure's text needs the secrets it must hide: gathered then, not on every call.
    const auto segredos = [&] {
        auto lista = Segredos(chamada.extras);
        // A password written in the URL is masked as well.
        if (!partes.senha.empty()) lista.push_back(partes.senha);
        return lista;
    };
    FalhaHttp falha{servico_, metodo, UrlParaMensagem(chamada.url), {}, nullptr};

    // The body is taken here, bounded: a download streams a 2xx body to the file; any other body is kept
    // (for the caller, or for the failure file).
    std::optional<ArquivoParcial> arquivo;
    // Opened before sending: if the file cannot be created, the call fails with no request made.
    if (chamada.destino) arquivo.emplace(*chamada.destino);
    bool respostaFalha = false;
    bool excedeu = false;
    std::size_t recebidos = 0;
    std::string corpo;
    // Runs once the status is known and before the body arrives, so the receiver below can tell
    // where the bytes go.
    req.response_handler = [&](const httplib::Response& r) {
        respostaFalha = r.status < 200 || r.status >= 300;
        return true;
    };
    req.content_receiver = [&](const char* dados, std::size_t n, std::uint64_t, std::uint64_t) {
        // Counted before storing, so the chunk that crosses the limit is not kept. A body of
        // exactly the limit passes; one byte more cancels the transfer. Downloads are bounded too.
        recebidos += n;
        if (recebidos > limiteResposta_) {
            excedeu = true;
            return false;
        }
        if (arquivo && !respostaFalha) return arquivo->Escrever(dados, n);
        corpo.append(dados, n);
        return true;
    };

    auto& cliente = conexao_.Cliente(partes, timeoutConexao_, timeoutLeitura_);
    httplib::Response res;
    auto erro = httplib::Error::Success;
    bool enviado = false;
    bool estourou = false;
    {
        // Leaving this block stops and joins the watcher's thread before the outcome is examined;
        // the flag has to be read inside it.
        const VigiaPrazoHttp vigia(cliente, timeoutLeitura_);
        enviado = cliente.send(req, res, erro);
        estourou = vigia.Estourou();
    }
    // A passed deadline fails the call even if send reported success. A failed disk write is
    // tested first, since it cancels the transfer and would otherwise be reported as a network
    // error.
    if (!enviado || estourou) {
        if (arquivo && arquivo->Falhou())
            throw ENError(fmt::format("Não foi possível gravar o arquivo {}", chamada.destino->string()));
        falha.motivo = estourou  ? fmt::format("tempo limite de {} para a resposta completa esgotado",
                                               SegundosHttp(timeoutLeitura_))
                       : excedeu ? fmt::format("resposta maior que o limite de {} MB", limiteResposta_ >> 20)
                                 : DescreverErro(erro);
        LancarFalhaHttp(falha, segredos());
    }

    // The receiver took the body, so it is put back into the reply here; after a 2xx download it
    // is empty.
    res.body = std::move(corpo);
    ultima_ = ParaResposta(std::move(res));
    // An ordinary call returns a 304 or a redirect to the caller. A download accepts 2xx alone:
    // with a 302 there is no content for the target file.
    if (ultima_.status >= 400 || (chamada.destino && respostaFalha)) {
        falha.motivo = ultima_.motivo.empty() ? fmt::format("status {}", ultima_.status)
                                              : fmt::format("status {} ({})", ultima_.status, ultima_.motivo);
        falha.resposta = &ultima_;
        LancarFalhaHttp(falha, segredos());
    }
    // Reached on success only; on the throwing paths above, unwinding destroys arquivo and removes
    // the partial file.
    if (arquivo) arquivo->Concluir();
    return ultima_;
}

} // namespace fw
