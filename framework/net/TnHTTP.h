#pragma once
// The HTTP client of the suite (http and https, certificates verified against the system's trusted
// authorities). One request per call, no hidden retries, redirects not followed; the requests to one
// server go over one connection while the server keeps it open (ConexaoHttp). A transport error or a
// status of 400 or more raises EHttp (EHttpNaoAutorizado for 401) after the answer, masked, is written to
// a file of the temp folder that the error text names. Texts go as UTF-8 (charset=utf-8 is added to text
// and JSON content types). Not for use by two threads at once: it keeps the last reply.
//
// Headers are kept in the order given and lines of one name go in that order; across different names the
// wire order is the HTTP library's (sorted by name), which HTTP does not give meaning to.

#include "framework/net/ConexaoHttp.h"
#include "framework/net/TiposHttp.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TnConfig;

class TnHTTP {
public:
    static constexpr std::chrono::milliseconds kTimeoutConexaoPadrao{10'000};
    static constexpr std::chrono::milliseconds kTimeoutLeituraPadrao{60'000};
    // An answer's body may hold at most this much unless the service's setting says otherwise.
    static constexpr std::size_t kLimiteRespostaPadrao = std::size_t{32} << 20;

    // timeoutLeitura bounds each wait for data, sending included, and the whole exchange: a server that
    // keeps sending is cut off at it as one that sends nothing.
    explicit TnHTTP(std::chrono::milliseconds timeoutConexao = kTimeoutConexaoPadrao,
                    std::chrono::milliseconds timeoutLeitura = kTimeoutLeituraPadrao);

    // The client of the service configured in section `secao` (vorn.ini or VORN_<SECAO>_<CHAVE>):
    //   Url              the service's base URL (UrlBase()); required, http or https
    //   TimeoutSegundos  connect and read timeout, and the deadline of the whole exchange; the defaults
    //                    when missing or not positive
    //   MegabytesResposta  the largest answer body taken (kLimiteRespostaPadrao when missing or not
    //                    positive); a larger one fails the call
    // and from segredos.ini:
    //   Token            sent as "Authorization: Bearer <Token>" with every request; never logged, masked
    //                    in failure files
    // The section names the service in error messages. Throws ENError when Url is missing or invalid.
    static TnHTTP DaConfiguracao(const TnConfig& config, std::string_view secao);

    const std::string& Servico() const { return servico_; }
    void SetServico(std::string nome) { servico_ = std::move(nome); }
    const std::string& UrlBase() const { return urlBase_; }
    void SetUrlBase(std::string url) { urlBase_ = std::move(url); }
    std::chrono::milliseconds TimeoutConexao() const { return timeoutConexao_; }
    std::chrono::milliseconds TimeoutLeitura() const { return timeoutLeitura_; }
    std::size_t LimiteResposta() const { return limiteResposta_; }
    void SetLimiteResposta(std::size_t bytes) { limiteResposta_ = bytes; }

    // Sent with every request. Throws ENError for a name that is not an HTTP token or a value with a line
    // break. Values of credential headers (Authorization, X-Api-Key, ...) are masked in failure files.
    void AdicionarCabecalho(std::string nome, std::string valor);
    const CabecalhosHttp& Cabecalhos() const { return cabecalhos_; }
    // A value to mask in failure files wherever it appears (a key sent in the body, for instance).
    void AdicionarSegredo(std::string valor);

    RespostaHttp Get(const std::string& url);
    // Some services take the parameters of a query as a JSON body on GET.
    RespostaHttp GetComCorpo(const std::string& url, const nlohmann::json& corpo);
    RespostaHttp Post(const std::string& url, std::string corpo, std::string_view tipoConteudo = kTipoTexto);
    RespostaHttp PostJson(const std::string& url, const nlohmann::json& corpo);
    RespostaHttp Put(const std::string& url, std::string corpo, std::string_view tipoConteudo = kTipoTexto);
    RespostaHttp PutJson(const std::string& url, const nlohmann::json& corpo);
    RespostaHttp Delete(const std::string& url, std::string corpo = {}, std::string_view tipoConteudo = {});
    RespostaHttp DeleteJson(const std::string& url, const nlohmann::json& corpo);
    // multipart/form-data with the fields, then the files.
    RespostaHttp PostMultipart(const std::string& url, const std::vector<CampoFormulario>& campos,
                               const std::vector<ArquivoFormulario>& arquivos);
    // cabecalhos go with this request only, after the client's own; tipoConteudo wins over a Content-Type
    // among them.
    RespostaHttp PostCustomHeader(const std::string& url, std::string corpo, const CabecalhosHttp& cabecalhos,
                                  std::string_view tipoConteudo);
    // Streams the body of a 2xx reply to `destino` (its folder must exist), replacing it only once the
    // whole body arrived; any other status raises EHttp and leaves `destino` untouched. The reply returned
    // (and kept) has no body.
    RespostaHttp Download(const std::string& url, const std::filesystem::path& destino);

    // Any method; `extras` go with this request only.
    RespostaHttp Enviar(MetodoHttp metodo, const std::string& url, std::string corpo = {},
                        std::string_view tipoConteudo = {}, const CabecalhosHttp& extras = {});
    // Any method with a JSON body. Throws ENError when a text of the body is not valid UTF-8.
    RespostaHttp EnviarJson(MetodoHttp metodo, const std::string& url, const nlohmann::json& corpo,
                            const CabecalhosHttp& extras = {});

    // The reply of the last call, failed ones included; empty (status 0) after a transport error.
    const RespostaHttp& UltimaResposta() const { return ultima_; }
    // The secrets a call with these extra headers masks: those added, those of the client's credential
    // headers and of `extras`.
    std::vector<std::string> Segredos(const CabecalhosHttp& extras = {}) const;

private:
    struct Chamada;
    RespostaHttp Executar(Chamada chamada);

    std::chrono::milliseconds timeoutConexao_;
    std::chrono::milliseconds timeoutLeitura_;
    std::size_t limiteResposta_ = kLimiteRespostaPadrao;
    std::string servico_;
    std::string urlBase_;
    CabecalhosHttp cabecalhos_;
    std::vector<std::string> segredos_;
    RespostaHttp ultima_;
    ConexaoHttp conexao_;
};

} // namespace fw
