#include "framework/net/TnKafAPI.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/net/RespostaJson.h"
#include "framework/net/TnHTTP.h"
#include "framework/net/TnUrlBuilder.h"
#include "framework/session/Sessao.h"
#include "framework/session/TnConfig.h"

#include <charconv>
#include <fmt/format.h>
#include <map>
#include <mutex>

namespace fw {
namespace {

struct ImportadoresKaf {
    std::mutex mutex;
    std::map<int, ImportadorKaf> porGrupo;
    std::map<int, ExportadorKaf> exportadores;
};

ImportadoresKaf& RegistroImportadoresKaf() {
    static ImportadoresKaf registro;
    return registro;
}

std::string JuntarKaf(const std::vector<std::string>& itens) {
    std::string texto;
    for (const auto& item : itens) {
        const auto limpo = Trim(item);
        if (limpo.empty()) continue;
        texto += (texto.empty() ? "" : ",") + limpo;
    }
    return texto;
}

// "DadosId=12" -> "12".
std::string IdDoFiltroKaf(std::string_view filtro) {
    constexpr std::string_view prefixo = "DadosId=";
    if (filtro.substr(0, prefixo.size()) != prefixo) return {};
    return Trim(filtro.substr(prefixo.size()));
}

int NumeroGrupoKaf(std::string_view texto) {
    const auto limpo = Trim(texto);
    int numero = 0;
    const auto [fim, erro] = std::from_chars(limpo.data(), limpo.data() + limpo.size(), numero);
    return erro == std::errc{} && fim == limpo.data() + limpo.size() ? numero : 0;
}

int GrupoDoDocumentoKaf(const nlohmann::json& documento, const TRecordParametrosKaf& registro) {
    if (documento.is_object() && documento.contains("grupoDados") &&
        documento["grupoDados"].is_number_integer())
        return documento["grupoDados"].get<int>();
    for (const auto& grupo : registro.gruposDocumento)
        if (auto numero = NumeroGrupoKaf(grupo); numero != 0) return numero;
    return 0;
}

} // namespace

std::string TnKafAPIFuncoes::GetURLBase(const TnConfig& config) {
    auto url = Trim(config.LerString(kSecaoKaf, "Url"));
    if (url.empty())
        throw ENError(
            "O serviço de sincronização de documentos não está configurado (seção Kaf, chave Url).");
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

RegistrarImportadorKaf::RegistrarImportadorKaf(int grupoDados, ImportadorKaf importador)
    : grupo_(grupoDados) {
    auto& registro = RegistroImportadoresKaf();
    const std::lock_guard trava(registro.mutex);
    registro.porGrupo[grupo_] = std::move(importador);
}

RegistrarImportadorKaf::~RegistrarImportadorKaf() {
    auto& registro = RegistroImportadoresKaf();
    const std::lock_guard trava(registro.mutex);
    registro.porGrupo.erase(grupo_);
}

RegistrarExportadorKaf::RegistrarExportadorKaf(int grupoDados, ExportadorKaf exportador)
    : grupo_(grupoDados) {
    auto& registro = RegistroImportadoresKaf();
    const std::lock_guard trava(registro.mutex);
    registro.exportadores[grupo_] = std::move(exportador);
}

RegistrarExportadorKaf::~RegistrarExportadorKaf() {
    auto& registro = RegistroImportadoresKaf();
    const std::lock_guard trava(registro.mutex);
    registro.exportadores.erase(grupo_);
}

ExportadorKaf PegarExportadorKaf(int grupoDados) {
    auto& registro = RegistroImportadoresKaf();
    const std::lock_guard trava(registro.mutex);
    const auto it = registro.exportadores.find(grupoDados);
    return it == registro.exportadores.end() ? ExportadorKaf() : it->second;
}

namespace {
constexpr std::string_view kGlobalImportacaoKaf = "gImportacaoKafEmAndamento";
}

bool EhImportacaoKaf(Sessao& sessao) {
    return sessao.GetGlobais().Ler(kGlobalImportacaoKaf) == "1";
}

EscopoImportacaoKaf::EscopoImportacaoKaf(Sessao& sessao)
    : sessao_(sessao), anterior_(sessao.GetGlobais().Ler(kGlobalImportacaoKaf)) {
    sessao_.GetGlobais().Gravar(kGlobalImportacaoKaf, "1");
}

EscopoImportacaoKaf::~EscopoImportacaoKaf() {
    sessao_.GetGlobais().Gravar(kGlobalImportacaoKaf, anterior_);
}

TnKafAPIController::TnKafAPIController(Sessao& sessao, const TnConfig& config)
    : sessao_(sessao), config_(config) {
    TnKafAPIFuncoes::GetURLBase(config_);
}

RespostaHttp TnKafAPIController::BuscarAvisosKaf() {
    auto http = TnHTTP::DaConfiguracao(config_, kSecaoKaf);
    TnUrlBuilder url(TnKafAPIFuncoes::GetURLBase(config_));
    url.Segmentos({"api", "v2", "dados", "avisos"})
        .Parametro("empresa", registro_.codigoEmpresa)
        .Parametro("estab", registro_.codigoEstab)
        .Parametro("dataInicial", registro_.dataInicial.ToISO())
        .Parametro("dataFinal", registro_.dataFinal.ToISO())
        .Parametro("grupos", JuntarKaf(registro_.gruposModulo))
        .Parametro("forcar", registro_.forcarDownload ? "1" : "0")
        .Parametro("consulta", std::to_string(registro_.numeroConsulta));
    return http.Get(url.Url());
}

nlohmann::json TnKafAPIController::LerListaAvisosKaf(const RespostaHttp& resposta) {
    try {
        return LerJsonResposta(resposta);
    } catch (const ERespostaIlegivel& e) {
        throw ENError(fmt::format("A lista de documentos do serviço de sincronização não pôde ser lida: {}.",
                                  e.what()));
    }
}

std::string TnKafAPIController::RetornaJSONAvisosKaf() {
    auto resposta = BuscarAvisosKaf();
    if (!Trim(resposta.corpo).empty()) (void)LerListaAvisosKaf(resposta);
    return std::move(resposta.corpo);
}

nlohmann::json TnKafAPIController::LerAvisosKaf() {
    return LerListaAvisosKaf(BuscarAvisosKaf());
}

ResultadoImportacaoKaf TnKafAPIController::Executar() {
    const auto id = IdDoFiltroKaf(registro_.filtroDocumento);
    if (id.empty()) throw ENError("Nenhum documento foi indicado para a importação.");
    auto http = TnHTTP::DaConfiguracao(config_, kSecaoKaf);
    TnUrlBuilder url(TnKafAPIFuncoes::GetURLBase(config_));
    url.Segmentos({"api", "v2", "dados", "documento"})
        .Parametro("dadosId", id)
        .Parametro("grupos", JuntarKaf(registro_.gruposDocumento))
        .Parametro("empresa", registro_.codigoEmpresa)
        .Parametro("estab", registro_.codigoEstab)
        .Parametro("forcar", registro_.forcarDownload ? "1" : "0");
    nlohmann::json documento;
    try {
        documento = LerJsonResposta(http.Get(url.Url()));
    } catch (const ERespostaIlegivel& e) {
        throw ENError(
            fmt::format("O documento {} veio ilegível do serviço de sincronização: {}.", id, e.what()));
    }
    if (!documento.is_object())
        throw ENError(fmt::format("O documento {} veio ilegível do serviço de sincronização.", id));
    ImportadorKaf importador;
    {
        auto& registro = RegistroImportadoresKaf();
        const std::lock_guard trava(registro.mutex);
        if (auto it = registro.porGrupo.find(GrupoDoDocumentoKaf(documento, registro_));
            it != registro.porGrupo.end())
            importador = it->second;
    }
    if (!importador) return ResultadoImportacaoKaf::SemImportador;
    importador(sessao_, documento);
    return ResultadoImportacaoKaf::Importado;
}

std::int64_t TnKafAPIController::EnviarDocumento(int grupoDados, const nlohmann::json& conteudo) {
    auto http = TnHTTP::DaConfiguracao(config_, kSecaoKaf);
    TnUrlBuilder url(TnKafAPIFuncoes::GetURLBase(config_));
    url.Segmentos({"api", "v2", "dados", "documento"});
    const auto resposta = http.PostJson(url.Url(), {{"grupoDados", grupoDados},
                                                    {"empresa", registro_.codigoEmpresa},
                                                    {"estab", registro_.codigoEstab},
                                                    {"dataInicial", registro_.dataInicial.ToISO()},
                                                    {"dataFinal", registro_.dataFinal.ToISO()},
                                                    {"conteudo", conteudo}});
    nlohmann::json corpo;
    try {
        corpo = LerJsonResposta(resposta);
    } catch (const ERespostaIlegivel&) {
        corpo = nullptr;
    }
    if (!corpo.is_object() || !corpo.contains("id") || !corpo["id"].is_number_integer())
        throw ENError("O serviço de sincronização não confirmou o envio do documento.");
    return corpo["id"].get<std::int64_t>();
}

} // namespace fw
