/*
 * Lists, downloads and uploads bank files over HTTP. A transfer takes two steps: a JSON request
 * carrying the token returns a body, handed back unparsed, and the caller then passes an address
 * to the download or upload method, which sends no token header. Each attempt builds a fresh HTTP
 * client inside one shared retry wrapper, so the object holds only the settings and token fixed at
 * construction.
 */
#include "reconciliation/statement_engine/ApiRestNexxera.h"

#include "framework/base/Cifra.h"
#include "framework/base/Erros.h"
#include "framework/base/Log.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/net/ErrosHttp.h"
#include "framework/net/TnHTTP.h"
#include "framework/session/TnConfig.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <regex>

namespace vorn {
namespace {

constexpr int kTentativasNexxera = 4;

constexpr const char* kAcessoNegadoNexxera =
    "Acesso negado a nexxera. O escritório não está autorizado a acessar o endereço ou o token cadastrado é "
    "inválido, verifique a configuração.";

// Day first and zero-padded: 5 March 2024 gives "05-03-2024". Digits and hyphens need no escaping
// in the query string.
std::string DataServicoNexxera(fw::Data d) {
    return fmt::format("{:02}-{:02}-{:04}", d.Dia(), d.Mes(), d.Ano());
}

// Signed addresses grant access by themselves: never in the log.
std::string SemEnderecosNexxera(const std::string& resposta) {
    // Matches a "url" key with any spacing round the colon, so only its value is masked and the
    // rest of the body stays readable in the log.
    static const std::regex url(R"re("url"\s*:\s*"[^"]*")re");
    return std::regex_replace(resposta, url, "\"url\": \"***\"");
}

// The callable may run up to four times, so it must build its whole request on each run. It must
// return a string, since the result is logged.
template <class Chamada> auto ComTentativasNexxera(std::string_view operacao, Chamada&& chamada) {
    // No condition ends this loop: it leaves by the return or by a throw. Failed attempts 1 to 3
    // go round again at once, without a pause.
    for (int tentativa = 1;; ++tentativa) {
        try {
            auto resposta = chamada();
            fw::Log::Info("{}: {}", operacao, SemEnderecosNexxera(resposta));
            return resposta;
        } catch (const fw::EHttpNaoAutorizado&) {
            // The same token would be refused again, so no attempt is spent on it; the caller gets
            // an ENError with a readable message instead of the HTTP exception.
            throw fw::ENError(kAcessoNegadoNexxera);
        } catch (const fw::EHttp&) {
            if (tentativa >= kTentativasNexxera) throw;
        }
    }
}

} // namespace

bool TVornApiRestNexxera::Configurado(const fw::TnConfig& config) {
    return !config.LerString(kSecaoArquivosBancarios, "Url").empty();
}

std::string TVornApiRestNexxera::TokenCadastrado(fw::Conexao& con, const fw::TnConfig& config) {
    const auto rs = con.ExecuteQuery("SELECT TOKEN FROM CONFIGURACAOVAN ORDER BY IDCONFIG");
    // No row, a null and an empty text all count as no token stored; the constructor refuses the
    // resulting empty string. Only the row with the lowest IDCONFIG is looked at.
    if (rs->RecordCount() == 0 || rs->Valor(0, 0).IsNull() || rs->Valor(0, 0).AsString().empty()) return {};
    const auto segredo = config.LerSegredo(kSecaoArquivosBancarios, "ChaveToken");
    try {
        // Caught just below, so a missing key and a failed deciphering reach the user as the same
        // message.
        if (segredo.empty()) throw fw::ENError("sem chave");
        return fw::Decifrar(rs->Valor(0, 0).AsString(), fw::ChaveDeTexto(segredo));
    } catch (const fw::ENError&) {
        throw fw::ENError(
            "O token do serviço de arquivos bancários não pôde ser lido com a chave desta instalação "
            "(segredos.ini, seção ArquivosBancarios, ChaveToken); cadastre-o novamente.");
    }
}

TVornApiRestNexxera::TVornApiRestNexxera(const fw::TnConfig& config, std::string token)
    : url_(config.LerString(kSecaoArquivosBancarios, "Url")),
      destinatario_(config.LerString(kSecaoArquivosBancarios, "Destinatario")),
      timeoutSegundos_(config.LerInteiro(kSecaoArquivosBancarios, "TimeoutSegundos", 0)),
      token_(std::move(token)) {
    if (url_.empty())
        throw fw::ENError("O serviço de arquivos bancários não está configurado nesta instalação (seção "
                          "ArquivosBancarios); nada foi feito.");
    if (url_.rfind("http://", 0) != 0 && url_.rfind("https://", 0) != 0)
        throw fw::ENError(
            "O endereço do serviço de arquivos bancários (seção ArquivosBancarios, Url) é inválido.");
    // Endereco puts in the slash itself, so a configured "base//" is kept as "base".
    while (!url_.empty() && url_.back() == '/')
        url_.pop_back();
    if (token_.empty())
        throw fw::ENError(
            "O token do serviço de arquivos bancários não está cadastrado (Configuração de Token); "
            "nada foi feito.");
}

fw::TnHTTP TVornApiRestNexxera::Cliente(bool comToken) const {
    // A setting of 30 gives 30000 ms for both connecting and reading; zero or less leaves each its
    // own default.
    const auto timeout = timeoutSegundos_ > 0 ? std::chrono::milliseconds(timeoutSegundos_ * 1000)
                                              : fw::TnHTTP::kTimeoutLeituraPadrao;
    fw::TnHTTP http(timeoutSegundos_ > 0 ? timeout : fw::TnHTTP::kTimeoutConexaoPadrao, timeout);
    http.SetServico(std::string(kSecaoArquivosBancarios));
    // Registered even when the header is left out, so the client knows the value to mask on
    // transfers too.
    http.AdicionarSegredo(token_);
    // Left out for addresses the service hands back: they grant access by themselves, and the
    // token need not reach their host.
    if (comToken) http.AdicionarCabecalho("service-token", token_);
    return http;
}

std::string TVornApiRestNexxera::Endereco(std::string_view caminho) const {
    return url_ + "/" + std::string(caminho);
}

std::string TVornApiRestNexxera::GetJSONFiles(fw::Data inicial, fw::Data final) {
    const auto url = Endereco(fmt::format("skyline/api/v1/files?final_date={}&initial_date={}",
                                          DataServicoNexxera(final), DataServicoNexxera(inicial)));
    return ComTentativasNexxera("GetJSONFiles", [&] { return Cliente(true).Get(url).corpo; });
}

std::string TVornApiRestNexxera::GetJSONRequestDownload(const std::string& nomeArquivo) {
    const auto url = Endereco("skyline/api/v1/requests/download");
    return ComTentativasNexxera("GetJSONRequestDownload", [&] {
        return Cliente(true).PostJson(url, {{"filename", nomeArquivo}}).corpo;
    });
}

void TVornApiRestNexxera::DownloadFile(const std::string& url, const std::filesystem::path& destino) {
    // Checked outside the retry wrapper, so a bad address fails at once and no request is made.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        throw fw::ENError("O serviço de arquivos bancários indicou um endereço de download inválido.");
    ComTentativasNexxera("DownloadFile", [&] {
        Cliente(false).Download(url, destino);
        // The wrapper logs and returns a string, and a download has no body to give it.
        return std::string("ok");
    });
}

std::string TVornApiRestNexxera::GetJSONRequestUploadFile() {
    const auto url = Endereco("skyline/api/v1/requests/upload");
    return ComTentativasNexxera("GetJSONRequestUploadFile", [&] {
        return Cliente(true).PostJson(url, {{"receiver", destinatario_}}).corpo;
    });
}

std::string TVornApiRestNexxera::UploadFile(const std::string& url, const std::filesystem::path& arquivo) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        throw fw::ENError("O serviço de arquivos bancários indicou um endereço de envio inválido.");
    std::ifstream f(arquivo, std::ios::binary);
    if (!f) throw fw::ENError("Não foi possível ler o arquivo " + arquivo.filename().string() + ".");
    // Read once before the retries, so each attempt sends the same bytes. The extra parentheses
    // keep this from being parsed as a function declaration.
    const std::string conteudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return ComTentativasNexxera("UploadFile", [&] {
        return Cliente(false)
            .PostMultipart(
                url, {},
                {{.nome = "files", .nomeArquivo = arquivo.filename().string(), .conteudo = conteudo}})
            .corpo;
    });
}

} // namespace vorn
