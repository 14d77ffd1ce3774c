#pragma once
// A fake HTTP server for tests: listens on 127.0.0.1 on a free port in a background thread, answers each
// configured route (method + path) with a canned reply and records every request it gets. Unknown routes
// answer 404. Stops in its destructor, cutting short the delay of a slow route.
//
// Over plain HTTP each request is recorded as it came on the wire (header order, a body on GET too). Over
// HTTPS (a self-signed certificate made on start) requests are recorded as the HTTP library parsed them:
// headers sorted by name, no body on GET.
//
// Each connection serves one request and is closed, unless the server is made with ConexoesMantidas: then
// it keeps a connection for that many requests (the last answered with "Connection: close") and closes it
// without a word after it was idle for `ociosidade`; requests are then recorded as parsed, as over HTTPS.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw::teste {

using ListaCabecalhos = std::vector<std::pair<std::string, std::string>>;

struct RespostaFalsa {
    int status = 200;
    std::string corpo;
    std::string tipoConteudo = "application/json";
    ListaCabecalhos cabecalhos;
    std::chrono::milliseconds atraso{0}; // waited before answering
};

struct ParteRecebida {
    std::string nome;
    std::string nomeArquivo;
    std::string tipoConteudo;
    std::string conteudo;
};

struct RequisicaoRecebida {
    std::string metodo;
    std::string caminho; // decoded, without the query
    std::string alvo;    // path and query as sent
    ListaCabecalhos cabecalhos;
    std::string corpo;
    ListaCabecalhos parametros;        // the query, decoded
    std::vector<ParteRecebida> partes; // of a multipart form

    // The first value, "" when missing; names ignore ASCII case.
    std::string Cabecalho(std::string_view nome) const;
    // Every value of the name, in the order they came.
    std::vector<std::string> Valores(std::string_view nome) const;
    std::string Parametro(std::string_view nome) const;
    const ParteRecebida* Parte(std::string_view nome) const;
};

struct ConexoesMantidas {
    int requisicoes = 100;
    std::chrono::seconds ociosidade{5};
};

class ServidorHttpFalso {
public:
    enum class Protocolo { Http, HttpsAutoAssinado };

    explicit ServidorHttpFalso(Protocolo protocolo = Protocolo::Http);
    explicit ServidorHttpFalso(ConexoesMantidas mantidas, Protocolo protocolo = Protocolo::Http);
    ~ServidorHttpFalso();
    ServidorHttpFalso(const ServidorHttpFalso&) = delete;
    ServidorHttpFalso& operator=(const ServidorHttpFalso&) = delete;

    int Porta() const;
    // "http://127.0.0.1:<port>" (https for HttpsAutoAssinado).
    std::string Url() const;

    // Replaces what an earlier call set for the same method and path.
    void Rota(std::string metodo, std::string caminho, RespostaFalsa resposta);
    // A reply made from each request (a service whose answer depends on what was sent); wins over Rota for
    // the same method and path. Called on the server's threads, one request at a time.
    using GeradorResposta = std::function<RespostaFalsa(const RequisicaoRecebida&)>;
    void RotaDinamica(std::string metodo, std::string caminho, GeradorResposta gerador);
    // 401 with "WWW-Authenticate: Bearer" and a JSON error.
    void RotaNaoAutorizada(std::string metodo, std::string caminho);
    // 200, application/json, a body that does not parse; `corpo` may hold what the test expects masked.
    void RotaJsonInvalido(std::string metodo, std::string caminho, std::string corpo = "{\"dados\": [1, 2");
    // 200 after `atraso`.
    void RotaLenta(std::string metodo, std::string caminho, std::chrono::milliseconds atraso);

    std::vector<RequisicaoRecebida> Requisicoes() const;
    // The connections the requests came over (those that brought at least one request).
    int ConexoesAceitas() const;
    // Fails the current test (and answers an empty one) when there was none.
    RequisicaoRecebida UltimaRequisicao() const;

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

} // namespace fw::teste
