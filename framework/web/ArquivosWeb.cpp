// The file store of a web session and its routes:
//   POST /api/files       raw body, name in the "X-File-Name" header (percent-encoded UTF-8 allowed)
//                         -> {"id", "nome", "tamanho"}
//   GET  /api/files/{id}  the file as a download; 404 for anything but an id of the session's files

#include "framework/web/ArquivosWeb.h"

#include "framework/base/Aleatorio.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Erros.h"
#include "framework/dm/TnAction.h"
#include "framework/session/Sessao.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/SessoesWeb.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <iterator>

namespace fw::web {
namespace {

constexpr const char* kTipoBinario = "application/octet-stream";

bool EhId(std::string_view texto) {
    return texto.size() == 32 && std::all_of(texto.begin(), texto.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%C3%A1" -> "á"; a '%' not followed by two hex digits stays as it is.
std::string DecodificarPercentual(std::string_view texto) {
    std::string saida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '%' && i + 2 < texto.size()) {
            const int alto = ValorHex(texto[i + 1]);
            const int baixo = ValorHex(texto[i + 2]);
            if (alto >= 0 && baixo >= 0) {
                saida += static_cast<char>(alto * 16 + baixo);
                i += 2;
                continue;
            }
        }
        saida += texto[i];
    }
    return saida;
}

std::string NomeExibicao(std::string_view nome) {
    try {
        return NomeArquivoSeguro(nome);
    } catch (const ENError&) {
        return "arquivo";
    }
}

// The name's extension (".ofx"), kept on the stored copy for readers that tell a file's kind by it; empty
// unless it is a dot and 1 to 10 ASCII letters or digits.
std::string ExtensaoArquivoWeb(const std::string& nome) {
    const auto ext = std::filesystem::path(nome).extension().string();
    if (ext.size() < 2 || ext.size() > 11) return {};
    const bool simples = std::all_of(ext.begin() + 1, ext.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
    return simples ? ext : std::string();
}

// The stored copy keeps the user's name, in a folder of its own id: a reader that tells a file's kind by
// its extension, and a message that names the file, see the user's. A name too long for a file system gives
// way to the id with the name's plain extension.
std::string NomeGuardado(const ArquivoWeb& arquivo) {
    constexpr std::size_t kMaiorNomeGuardado = 200;
    return arquivo.nome.size() <= kMaiorNomeGuardado ? arquivo.nome
                                                     : arquivo.id + ExtensaoArquivoWeb(arquivo.nome);
}

std::string LerArquivo(const std::filesystem::path& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in) throw ENError("Arquivo não disponível");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

RespostaWeb Enviar(ContextoWeb& ctx) {
    auto& arquivos = ctx.GetSessao().Servico<ArquivosWeb>();
    ctx.sessoes.ConferirEnvio(ctx.pedido.corpo.size());
    const auto nome = DecodificarPercentual(ctx.pedido.Cabecalho("x-file-name"));
    const auto arquivo = arquivos.Guardar(nome, ctx.pedido.corpo);
    auto& sessaoWeb = ctx.GetSessaoWeb();
    for (const auto& antigo : ctx.sessoes.RegistrarEnvio(
             sessaoWeb, {sessaoWeb.Id(), arquivo.id, arquivo.caminho, ctx.pedido.corpo.size()})) {
        std::error_code ec;
        std::filesystem::remove(antigo.caminho, ec);
        // Its id's folder, now empty.
        std::filesystem::remove(antigo.caminho.parent_path(), ec);
        if (antigo.sessao == sessaoWeb.Id()) arquivos.Esquecer(antigo.id);
    }
    return RespostaWeb::Json(
        {{"id", arquivo.id}, {"nome", arquivo.nome}, {"tamanho", ctx.pedido.corpo.size()}}, 201);
}

RespostaWeb Baixar(ContextoWeb& ctx) {
    const auto* arquivo = ctx.GetSessao().Servico<ArquivosWeb>().Achar(ctx.pedido.partes.at(0));
    if (!arquivo || !std::filesystem::is_regular_file(arquivo->caminho))
        throw EWeb(404, "Arquivo não encontrado");
    return RespostaWeb::Arquivo(LerArquivo(arquivo->caminho), arquivo->tipoConteudo, arquivo->nome);
}

const RegistrarRota rotaEnviar{{"POST", "/api/files", &Enviar}};
const RegistrarRota rotaBaixar{{"GET", "/api/files/{id}", &Baixar}};

} // namespace

ArquivosWeb::ArquivosWeb(Sessao&) {}

ArquivosWeb::~ArquivosWeb() {
    if (!pastaCriada_) return;
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
}

const std::filesystem::path& ArquivosWeb::Pasta() {
    if (!pastaCriada_) {
        pasta_ = std::filesystem::absolute(PegarPastaDados() / "web-arquivos" / IdAleatorio());
        if (!ValidarForcarDir(pasta_))
            throw ENError(fmt::format("Não foi possível criar a pasta {}", CaminhoParaUsuario(pasta_)));
        std::filesystem::permissions(pasta_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        pastaCriada_ = true;
    }
    return pasta_;
}

ArquivoWeb ArquivosWeb::Guardar(std::string_view nome, std::string_view bytes) {
    // Uploads another session of the user had removed leave no entry behind.
    std::erase_if(arquivos_, [](const auto& par) {
        return par.second.enviado && !std::filesystem::exists(par.second.caminho);
    });
    ArquivoWeb arquivo{IdAleatorio(), NomeExibicao(nome), {}, kTipoBinario, true};
    const auto pasta = Pasta() / arquivo.id;
    if (!ValidarForcarDir(pasta))
        throw ENError(fmt::format("Não foi possível criar a pasta {}", CaminhoParaUsuario(pasta)));
    arquivo.caminho = pasta / NomeGuardado(arquivo);
    GravarConteudoEmArquivo(arquivo.caminho, bytes);
    return arquivos_.emplace(arquivo.id, arquivo).first->second;
}

std::string ArquivosWeb::Publicar(const std::filesystem::path& caminho, std::string nome,
                                  std::string tipoConteudo) {
    for (const auto& [id, arquivo] : arquivos_)
        if (arquivo.caminho == caminho) return id;
    ArquivoWeb arquivo{IdAleatorio(), NomeExibicao(nome.empty() ? caminho.filename().string() : nome),
                       caminho, tipoConteudo.empty() ? kTipoBinario : std::move(tipoConteudo), false};
    const auto id = arquivo.id;
    arquivos_.emplace(id, std::move(arquivo));
    return id;
}

const ArquivoWeb* ArquivosWeb::Achar(std::string_view id) const {
    if (!EhId(id)) return nullptr;
    const auto it = arquivos_.find(id);
    if (it == arquivos_.end() || (it->second.enviado && !std::filesystem::exists(it->second.caminho)))
        return nullptr;
    return &it->second;
}

void ArquivosWeb::Esquecer(std::string_view id) {
    if (const auto it = arquivos_.find(id); it != arquivos_.end() && it->second.enviado) arquivos_.erase(it);
}

nlohmann::json ArquivoEntregueJson(Sessao& sessao, const TnAction& acao) {
    const auto& arquivo = acao.ArquivoEntregue();
    if (!arquivo) return nullptr;
    return {{"id", sessao.Servico<ArquivosWeb>().Publicar(arquivo->caminho, arquivo->nome, kTipoBinario)},
            {"nome", arquivo->nome}};
}

} // namespace fw::web
