#include "framework/web/ServidorWeb.h"

#include "framework/base/Log.h"
#include "framework/db/ErroBanco.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ArquivosEstaticos.h"
#include "framework/web/PorteiroWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/SessoesWeb.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace fw::web {
namespace {

constexpr std::string_view kCookieSessao = "vorn_sessao";
constexpr const char* kTipoJson = "application/json; charset=utf-8";

std::string Minusculas(std::string texto) {
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texto;
}

PedidoWeb MontarPedido(const httplib::Request& req) {
    PedidoWeb p;
    p.metodo = req.method;
    p.caminho = req.path;
    for (const auto& [nome, valor] : req.params)
        p.consulta.emplace(nome, valor);
    for (const auto& [nome, valor] : req.headers)
        p.cabecalhos[Minusculas(nome)] = valor;
    p.corpo = req.body;
    p.tipoConteudo = req.get_header_value("Content-Type");
    p.enderecoCliente = req.remote_addr;
    return p;
}

std::string CookieSessaoDoPedido(const PedidoWeb& pedido) {
    const std::string cookies = pedido.Cabecalho("cookie");
    std::size_t inicio = 0;
    while (inicio < cookies.size()) {
        auto fim = cookies.find(';', inicio);
        if (fim == std::string::npos) fim = cookies.size();
        std::string_view par(cookies.data() + inicio, fim - inicio);
        while (!par.empty() && par.front() == ' ')
            par.remove_prefix(1);
        if (par.starts_with(kCookieSessao) && par.size() > kCookieSessao.size() &&
            par[kCookieSessao.size()] == '=')
            return std::string(par.substr(kCookieSessao.size() + 1));
        inicio = fim + 1;
    }
    return {};
}

bool MudaEstado(std::string_view metodo) {
    return metodo != "GET" && metodo != "HEAD";
}

// The parsed body, or null when the call has none or it is not JSON.
const nlohmann::json* CorpoJsonDoPedido(const PedidoWeb& pedido) {
    if (pedido.corpo.empty()) return nullptr;
    try {
        return &pedido.Json();
    } catch (const EWeb&) {
        return nullptr;
    }
}

// The companies a call names by the names the handlers read (`empresa` in its query; `empresa`,
// `CodigoEmpresa`, `CODIGOEMPRESA` at the top of its JSON body), in every spelling: a number, 3.0, "3",
// "3;4", a list. A value that names no company is left to the handler, which refuses it.
std::vector<std::int64_t> EmpresasPedidas(const PedidoWeb& pedido) {
    std::vector<FaixaEmpresas> faixas;
    if (const auto empresa = pedido.Consulta("empresa")) {
        try {
            const auto lidas = LerEmpresas(std::string_view(*empresa));
            faixas.insert(faixas.end(), lidas.begin(), lidas.end());
        } catch (const ENError&) {
            throw EWeb(400, "O parâmetro \"empresa\" deve ser o código de uma empresa");
        }
    }
    if (const auto* corpo = CorpoJsonDoPedido(pedido)) {
        if (corpo->is_object())
            for (const char* nome : {"empresa", "CodigoEmpresa", "CODIGOEMPRESA"})
                if (const auto it = corpo->find(nome); it != corpo->end()) {
                    try {
                        const auto lidas = LerEmpresasJson(*it);
                        faixas.insert(faixas.end(), lidas.begin(), lidas.end());
                    } catch (const ENError&) {
                    }
                }
    }
    std::vector<std::int64_t> empresas;
    for (const auto& faixa : faixas)
        if (faixa.de == faixa.ate) empresas.push_back(faixa.de);
    return empresas;
}

// The first line of the company rule, before any handler: every company a call names must exist and be
// the user's (403). For a user limited to some companies, any name of its query or body that names
// companies, at any depth and in any spelling, is checked too; the framework checks them again where they
// are used (fetch, write, process and method).
void ExigirEmpresasDoPedido(Sessao& sessao, const PedidoWeb& pedido) {
    for (const auto empresa : EmpresasPedidas(pedido))
        if (!EmpresaPermitida(sessao, empresa)) throw ESemAcessoEmpresa(empresa);
    if (!sessao.EmpresasLimitadas()) return;
    try {
        for (const auto& [nome, valor] : pedido.consulta)
            if (NomeDeEmpresas(nome)) ExigirEmpresas(sessao, LerEmpresas(std::string_view(valor)));
        // A body that is not JSON (an upload) names no company; a handler that wants JSON refuses it.
        if (const auto* corpo = CorpoJsonDoPedido(pedido)) ExigirEmpresasNoJson(sessao, *corpo);
    } catch (const ESemAcessoEmpresa&) {
        throw;
    } catch (const EWeb&) {
        throw;
    } catch (const ENError& e) {
        throw EWeb(400, e.what());
    }
}

RespostaWeb Erro(int status, std::string_view mensagem, nlohmann::json extra = nlohmann::json::object()) {
    extra["message"] = mensagem;
    return RespostaWeb::Json(std::move(extra), status);
}

// Runs the handler and turns whatever it raises into an answer.
RespostaWeb ExecutarManipulador(const ManipuladorWeb& manipulador, ContextoWeb& ctx) {
    try {
        return manipulador(ctx);
    } catch (const EWeb& e) {
        return Erro(e.Status(), e.what());
    } catch (const ESemAcessoEmpresa& e) {
        return Erro(403, e.what());
    } catch (const EnField& e) {
        auto campos = nlohmann::json::array();
        for (const auto& falha : e.Falhas())
            campos.push_back({{"field", falha.campo}, {"message", falha.mensagem}});
        return Erro(422, e.what(), {{"field", e.Campo()}, {"fields", std::move(campos)}});
    } catch (const EnParam& e) {
        return Erro(422, e.what(), {{"param", e.Item()}});
    } catch (const EnLinkDM& e) {
        return Erro(422, e.what(), {{"class", e.Classe()}, {"filter", e.Filtro()}});
    } catch (const EnLinkDP& e) {
        return Erro(422, e.what(), {{"class", e.Classe()}});
    } catch (const EClasseNaoRegistrada& e) {
        return Erro(404, e.what());
    } catch (const ESelecaoFaltando& e) {
        return Erro(409, e.what(), {{"selection", e.Parametro()}});
    } catch (const EBancoDados& e) {
        // The driver's text may carry the statement: it goes to the log, the user gets the kind of refusal.
        Log::Erro("Erro do banco de dados em {} {}: {}", ctx.pedido.metodo, ctx.pedido.caminho,
                  e.TextoDriver().empty() ? e.what() : e.TextoDriver());
        // The database cannot take the request now (busy, gone, full or read-only): not the user's data.
        const bool passageiro =
            e.Tipo() == TipoErroBanco::Bloqueio || e.Tipo() == TipoErroBanco::ConexaoPerdida ||
            e.Tipo() == TipoErroBanco::DiscoCheio || e.Tipo() == TipoErroBanco::SomenteLeitura;
        // A refusal of the record's data names the field the save path found for it.
        auto extra = nlohmann::json::object();
        if (RecusaDeRestricao(e.Tipo()) && !e.Colunas().empty()) extra["field"] = e.Colunas().front();
        return Erro(passageiro ? 503 : 422, TextoErroBDParaUsuario(e), std::move(extra));
    } catch (const EnOperacaoCancelada& e) {
        return Erro(409, e.what(), {{"cancelled", true}});
    } catch (const EAbort&) {
        return Erro(409, "Operação cancelada", {{"cancelled", true}});
    } catch (const ENError& e) {
        return Erro(422, e.what());
    } catch (const std::exception& e) {
        Log::Erro("Erro interno em {} {}: {}", ctx.pedido.metodo, ctx.pedido.caminho, e.what());
        return Erro(500, "Erro interno do servidor");
    } catch (...) {
        Log::Erro("Erro interno em {} {}: falha inesperada", ctx.pedido.metodo, ctx.pedido.caminho);
        return Erro(500, "Erro interno do servidor");
    }
}

// A file name safe inside the quoted header value.
std::string NomeArquivoCabecalho(std::string_view nome) {
    std::string limpo;
    for (const char c : nome)
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) limpo += c;
    return limpo.empty() ? "arquivo" : limpo;
}

void Escrever(const RespostaWeb& resposta, const ContextoWeb* ctx, httplib::Response& res) {
    res.status = resposta.status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    if (ctx)
        for (const auto& [nome, valor] : ctx->cabecalhos)
            res.set_header(nome, valor);
    if (resposta.corpo.empty() && resposta.tipoConteudo.empty()) {
        res.set_content(resposta.json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                        kTipoJson);
        return;
    }
    if (!resposta.nomeArquivo.empty())
        res.set_header("Content-Disposition",
                       "attachment; filename=\"" + NomeArquivoCabecalho(resposta.nomeArquivo) + "\"");
    if (!resposta.partes) {
        res.set_content(resposta.corpo, resposta.tipoConteudo.c_str());
        return;
    }
    // The status is already sent when a part fails: cutting the connection is all that is left.
    res.set_chunked_content_provider(resposta.tipoConteudo,
                                     [partes = resposta.partes](std::size_t, httplib::DataSink& saida) {
                                         std::string parte;
                                         bool mais = false;
                                         try {
                                             mais = partes(parte);
                                         } catch (const std::exception& e) {
                                             Log::Erro("Erro ao enviar uma resposta em partes: {}", e.what());
                                             return false;
                                         }
                                         if (!parte.empty() && !saida.write(parte.data(), parte.size()))
                                             return false;
                                         if (!mais) saida.done();
                                         return true;
                                     });
}

// ---- Connections ----

// Accepting a connection only hands it to the porter: the library runs its tasks on its listening thread.
class FilaImediata final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> tarefa) override { tarefa(); }
    void shutdown() override {}
};

// cpp-httplib's server for routing and answering; its connections are kept by PorteiroWeb, which gives a
// worker each request once it has arrived whole.
class ServidorHttpLimitado final : public httplib::Server {
public:
    explicit ServidorHttpLimitado(const OpcoesServidorWeb& opcoes)
        : opcoes_(opcoes),
          porteiro_(opcoes, std::chrono::seconds(CPPHTTPLIB_WRITE_TIMEOUT_SECOND),
                    [this](httplib::Stream& fluxo, bool ultimo) { return Atender(fluxo, ultimo); }) {
        // The library owns and frees the queue it asks for.
        new_task_queue = [] { return new FilaImediata; };
        // The library's default, SO_REUSEPORT, lets a second server listen on a port in use and split the
        // requests (and so the sessions) with the first; SO_REUSEADDR alone still lets a restart take the
        // port back from its closing connections.
        set_socket_options([](socket_t sock) {
            int sim = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof(sim));
        });
    }

    // The library listens with a backlog of 5; listening again on the bound socket raises it.
    void AjustarFila() { ::listen(svr_sock_, opcoes_.filaConexoes); }
    void IniciarPorteiro() { porteiro_.Iniciar(); }
    void PararPorteiro() { porteiro_.Parar(); }

private:
    bool process_and_close_socket(socket_t sock) override {
        porteiro_.Receber(sock);
        return true;
    }

    bool Atender(httplib::Stream& fluxo, bool ultimo) {
        bool fechada = false;
        return process_request(fluxo, ultimo, fechada, nullptr) && !fechada;
    }

    const OpcoesServidorWeb& opcoes_;
    PorteiroWeb porteiro_;
};

// Every limit must let the server work.
void ChecarLimitesConexao(const OpcoesServidorWeb& o) {
    const auto positivo = [](bool ok, std::string_view nome) {
        if (!ok) throw ENError(fmt::format("Limite de conexões inválido: {}", nome));
    };
    positivo(o.prazoCabecalho.count() > 0, "prazo do cabeçalho");
    positivo(o.prazoPedido.count() > 0, "prazo do pedido");
    positivo(o.pedidosPorConexao > 0, "pedidos por conexão");
    positivo(o.ociosoConexao.count() > 0, "tempo ocioso da conexão");
    positivo(o.conexoesPorEndereco > 0, "conexões por endereço");
    positivo(o.conexoesAbertas >= o.conexoesPorEndereco, "conexões abertas (ao menos as de um endereço)");
    positivo(o.bytesPendentes >= o.limiteCorpo, "bytes pendentes (ao menos um corpo)");
    positivo(o.trabalhadores > 0, "trabalhadores");
    positivo(o.filaConexoes > 0, "fila de conexões");
}

// What the built client needs: its own scripts and calls, the blank icon of index.html, and inline styles
// (the grid and the client set positions and widths through style attributes). No inline script.
constexpr const char* kPoliticaConteudoCliente =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; "
    "connect-src 'self'; "
    "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

// A file of the client through a content provider of known length: the library compresses a plain body
// per request, which the pre-compressed files are there to avoid.
void ServirArquivoEstatico(const std::filesystem::path& pasta, const httplib::Request& req,
                           httplib::Response& res) {
    const auto arquivo = AcharArquivoEstatico(pasta, req.path, req.get_header_value("Accept-Encoding"));
    std::ifstream entrada;
    if (arquivo) entrada.open(arquivo->caminho, std::ios::binary);
    if (!arquivo || !entrada) {
        res.status = 404;
        res.set_header("Cache-Control", "no-store");
        res.set_content("Arquivo não encontrado", "text/plain; charset=utf-8");
        return;
    }
    auto corpo = std::make_shared<const std::string>(std::istreambuf_iterator<char>(entrada),
                                                     std::istreambuf_iterator<char>());
    res.set_header("Cache-Control", arquivo->cacheControl);
    res.set_header("X-Content-Type-Options", "nosniff");
    // The client's pages are never framed and run only the client's own files: no inline script.
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy", kPoliticaConteudoCliente);
    if (!arquivo->codificacao.empty()) res.set_header("Content-Encoding", arquivo->codificacao);
    if (arquivo->temVariantes) res.set_header("Vary", "Accept-Encoding");
    res.set_content_provider(corpo->size(), arquivo->tipoConteudo,
                             [corpo](std::size_t inicio, std::size_t tamanho, httplib::DataSink& saida) {
                                 return saida.write(corpo->data() + inicio, tamanho);
                             });
}

} // namespace

struct ServidorWeb::Impl {
    explicit Impl(OpcoesServidorWeb o)
        : opcoes(std::move(o)), sessoes(opcoes.limiteOcioso, opcoes.limites), servidor(opcoes) {}

    void Despachar(const httplib::Request& req, httplib::Response& res);
    RespostaWeb DespacharComSessao(const RotaEncontrada& achada, ContextoWeb& ctx);

    OpcoesServidorWeb opcoes;
    SessoesWeb sessoes;
    ServidorHttpLimitado servidor;
    std::thread thread;
    std::atomic<bool> terminou = false;
    int porta = 0;
};

void ServidorWeb::Impl::Despachar(const httplib::Request& req, httplib::Response& res) {
    PedidoWeb pedido = MontarPedido(req);
    bool caminhoExiste = false;
    auto achada = AcharRotaWeb(pedido.metodo, pedido.caminho, &caminhoExiste);
    if (!achada) {
        Escrever(caminhoExiste ? Erro(405, "Método não permitido") : Erro(404, "Chamada desconhecida"),
                 nullptr, res);
        return;
    }
    pedido.partes = achada->partes;
    ContextoWeb ctx{.pedido = pedido, .servidor = opcoes, .sessoes = sessoes};
    const auto resposta = achada->rota.publica ? ExecutarManipulador(achada->rota.manipulador, ctx)
                                               : DespacharComSessao(*achada, ctx);
    Escrever(resposta, &ctx, res);
}

RespostaWeb ServidorWeb::Impl::DespacharComSessao(const RotaEncontrada& achada, ContextoWeb& ctx) {
    const auto& pedido = ctx.pedido;
    const auto sessaoWeb = sessoes.Achar(CookieSessaoDoPedido(pedido));
    if (!sessaoWeb) return Erro(401, "Sessão não iniciada ou expirada: entre novamente");
    if (MudaEstado(pedido.metodo) && !sessaoWeb->CsrfConfere(pedido.Cabecalho("x-csrf-token")))
        return Erro(403, "Token CSRF ausente ou inválido");
    std::lock_guard trava(sessaoWeb->Mutex());
    auto& sessao = sessaoWeb->GetSessao();
    EscopoSessao escopo(sessao);
    ctx.sessaoWeb = sessaoWeb.get();
    ctx.sessao = &sessao;
    auto resposta = ExecutarManipulador(
        [&](ContextoWeb& c) {
            ExigirEmpresasDoPedido(sessao, pedido);
            return achada.rota.manipulador(c);
        },
        ctx);
    if (resposta.partes)
        resposta.partes = [sessaoWeb, partes = std::move(resposta.partes)](std::string& parte) {
            std::lock_guard travaParte(sessaoWeb->Mutex());
            EscopoSessao escopoParte(sessaoWeb->GetSessao());
            return partes(parte);
        };
    return resposta;
}

ServidorWeb::ServidorWeb(OpcoesServidorWeb opcoes) {
    ChecarLimitesConexao(opcoes);
    impl_ = std::make_unique<Impl>(std::move(opcoes));
    auto& s = impl_->servidor;
    s.set_payload_max_length(impl_->opcoes.limiteCorpo);
    const bool temCliente =
        !impl_->opcoes.pastaCliente.empty() && std::filesystem::is_directory(impl_->opcoes.pastaCliente);
    if (!temCliente)
        s.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!doctype html><meta charset=\"utf-8\"><title>Vorn</title><p>O cliente web não "
                            "foi compilado: rode scripts/build-client.sh. A API responde em /api/.</p>",
                            "text/html; charset=utf-8");
        });
    // The library routes every API call here (its body read and bounded); our route table does the rest.
    const auto api = [this](const httplib::Request& req, httplib::Response& res) {
        impl_->Despachar(req, res);
    };
    const char* padraoApi = "/api/.*";
    s.Get(padraoApi, api);
    s.Post(padraoApi, api);
    s.Put(padraoApi, api);
    s.Patch(padraoApi, api);
    s.Delete(padraoApi, api);
    // After the API, so that its paths never reach the files.
    if (temCliente)
        s.Get("/.*",
              [pasta = impl_->opcoes.pastaCliente](const httplib::Request& req, httplib::Response& res) {
                  ServirArquivoEstatico(pasta, req, res);
              });
    s.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // Our own answers already carry their body; this is for what the library refused by itself.
        if (!res.body.empty() || (!req.path.starts_with("/api/") && res.status != 413)) return;
        const auto resposta = res.status == 413 ? Erro(413, "Corpo da chamada grande demais")
                                                : Erro(res.status, "Chamada inválida");
        Escrever(resposta, nullptr, res);
    });
}

ServidorWeb::~ServidorWeb() {
    Parar();
    impl_->sessoes.EncerrarTodas();
}

int ServidorWeb::Iniciar() {
    auto& s = impl_->servidor;
    const auto& o = impl_->opcoes;
    impl_->porta =
        o.porta == 0 ? s.bind_to_any_port(o.host) : (s.bind_to_port(o.host, o.porta) ? o.porta : -1);
    if (impl_->porta <= 0)
        throw ENError(
            fmt::format("Não foi possível usar o endereço {}:{}: porta em uso ou endereço indisponível.",
                        o.host, o.porta));
    s.AjustarFila();
    s.IniciarPorteiro();
    impl_->terminou = false;
    impl_->thread = std::thread([this, &s] {
        s.listen_after_bind();
        impl_->terminou = true;
    });
    // stop() does nothing to a server not yet listening, so Parar right after this would wait forever.
    while (!s.is_running() && !impl_->terminou)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->porta;
}

void ServidorWeb::Aguardar() {
    if (impl_->thread.joinable()) impl_->thread.join();
}

void ServidorWeb::Parar() {
    impl_->servidor.stop();
    Aguardar();
    impl_->servidor.PararPorteiro();
}

const OpcoesServidorWeb& ServidorWeb::Opcoes() const {
    return impl_->opcoes;
}

std::size_t ServidorWeb::SessoesAtivas() const {
    return impl_->sessoes.Quantidade();
}

} // namespace fw::web
