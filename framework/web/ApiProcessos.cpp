// The process calls of the web API: the parameter panel of a process, its values and validation, and its
// run as a job.
//   GET  /api/processes/{classe}           the panel (PainelJson), its empty selection items filled
//   GET  /api/processes?acao=NOME          the same, for the class of a menu action
//   PUT  /api/processes/{classe}/params    {"alias": "texto", ...} -> the panel
//   POST /api/processes/{classe}/validate  -> {"valido": true}
//   POST /api/processes/{classe}/run       {"params": {...}} (optional) -> 202 {"job": id}
//   POST /api/processes/{classe}/actions/{acao}  {"params": {...}, "respostas": {...}} (both optional)
//        -> {"executada", "painel", "abrir"?}: one of the panel's published actions, run on the panel as
//        sent; with "linha", on that row of the panel's grid
//   GET  /api/processes/{classe}/grid      the panel's own grid (PaginaGradePainel)
//   GET  /api/processes/{classe}/lookup/{alias}?texto=&offset=&limit=  a page of the item's lookup
//   POST /api/processes/{classe}/grid/save (SalvarGradePainel)
// A process opened for the user from another screen (AberturasWeb.h) has the same panel calls on its own
// module: PUT /api/openings/{id}/params, POST /api/openings/{id}/panel/actions/{acao}, GET
// /api/openings/{id}/lookup/{alias}, GET /api/openings/{id}/grid, POST /api/openings/{id}/grid/save; one
// opened to be run also POST /api/openings/{id}/job, the run above on its panel's values.
// Items of the file kinds take the id of a file of the session's store, never a path. A validation or run
// with required items empty answers 422 naming the first ("param", "message") and each ("params": [{"param",
// "message"}]).

#include "framework/base/Texto.h"
#include "framework/data/CampoJson.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoTela.h"
#include "framework/dm/FiltroTela.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/AberturasWeb.h"
#include "framework/web/ArquivosWeb.h"
#include "framework/web/DireitosWeb.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/GradeEditavelWeb.h"
#include "framework/web/JobsWeb.h"
#include "framework/web/PerguntasWeb.h"
#include "framework/web/ProcessosWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/ServidorWeb.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace fw::web {
namespace {

bool EhItemArquivo(const TnpqParamItem& item) {
    const auto tipo = item.Tipo();
    return tipo == TipoItemParam::ArquivoAbrir || tipo == TipoItemParam::ArquivoSalvar ||
           tipo == TipoItemParam::Pasta;
}

EnParam ArquivoDesconhecido(const std::string& alias) {
    return EnParam(alias, "Arquivo não encontrado: envie o arquivo e informe o id recebido");
}

// {"alias": "texto", ...}; a file item's text must be the id of one of the session's files.
ValoresParametros LerValores(const nlohmann::json& corpo, TnDMPowerParam& processo, ArquivosWeb& arquivos) {
    ValoresParametros valores;
    for (const auto& [alias, valor] : ObjetoJson(corpo).items()) {
        const auto lido = ValorJson<std::string>(&valor, alias);
        if (!lido) throw EWeb(400, fmt::format("\"{}\" deve ser um texto", alias));
        if (!processo.TemParam(alias)) throw EnParam(alias, "Parâmetro inexistente neste processo");
        const auto& texto = *lido;
        if (EhItemArquivo(processo.Param(alias)) && !texto.empty() && !arquivos.Achar(texto))
            throw ArquivoDesconhecido(alias);
        valores.emplace_back(alias, texto);
    }
    return valores;
}

// Every item's text in panel order, the file ids turned into the stored files' paths.
ValoresParametros ValoresDoJob(TnDMPowerParam& processo, ArquivosWeb& arquivos) {
    auto& painel = processo.Painel();
    ValoresParametros valores;
    for (std::size_t i = 0; i < painel.Count(); ++i) {
        const auto& item = painel[i];
        auto texto = item.GetAsString();
        if (EhItemArquivo(item))
            if (const auto* arquivo = arquivos.Achar(texto)) texto = arquivo->caminho.string();
        valores.emplace_back(item.Alias(), std::move(texto));
    }
    return valores;
}

TnDMPowerParam& AbrirProcesso(ContextoWeb& ctx, std::string_view classe) {
    auto& sessao = ctx.GetSessao();
    ChecarDireitoClasse(sessao, classe);
    return sessao.Servico<ProcessosWeb>().Abrir(classe);
}

TnDMPowerParam& ProcessoDaRota(ContextoWeb& ctx) {
    return AbrirProcesso(ctx, ctx.pedido.partes.at(0));
}

// The module an opened process keeps; its class's right was checked when it opened.
TnDMPowerParam& ProcessoDaAberturaDaRota(ContextoWeb& ctx) {
    return ProcessoAbertoWeb(ctx.GetSessao(), ctx.pedido.partes.at(0));
}

// Where a panel call finds its process: the first part of the route names it.
using AcharProcessoRota = TnDMPowerParam& (*)(ContextoWeb&);

nlohmann::json PainelPreenchido(TnDMPowerParam& processo, Sessao& sessao) {
    PreencherDaSelecao(processo, sessao);
    return PainelJson(processo);
}

RespostaWeb LerPainel(ContextoWeb& ctx) {
    return RespostaWeb::Json(PainelPreenchido(ProcessoDaRota(ctx), ctx.GetSessao()));
}

RespostaWeb LerPainelDaAcao(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    const auto nome = ctx.pedido.Consulta("acao");
    if (!nome || nome->empty()) throw EWeb(400, "Informe a ação em \"acao\"");
    return RespostaWeb::Json(
        PainelPreenchido(sessao.Servico<ProcessosWeb>().Abrir(ClasseDaAcaoPermitida(sessao, *nome)), sessao));
}

// A panel drawn with its own grid is that screen: each item whose text changed is also left, as the user
// leaves it there (a transaction's number loads its rows).
template <AcharProcessoRota Achar> RespostaWeb AlterarParametros(ContextoWeb& ctx) {
    auto& processo = Achar(ctx);
    const auto valores = LerValores(ctx.pedido.Json(), processo, ctx.GetSessao().Servico<ArquivosWeb>());
    std::vector<std::string> deixados;
    if (processo.GradeDoPainel())
        for (const auto& [alias, texto] : valores)
            if (processo.Param(alias).GetAsString() != texto) deixados.push_back(alias);
    processo.AplicarTextos(valores);
    for (const auto& alias : deixados)
        processo.Painel().ParamExit(alias);
    return RespostaWeb::Json(PainelJson(processo));
}

// Every required item left empty, each with its message, so that the client marks them all at once.
std::optional<RespostaWeb> RecusaRequeridos(TnDMPowerParam& processo) {
    const auto vazios = processo.Painel().RequeridosVazios();
    if (vazios.empty()) return std::nullopt;
    auto itens = nlohmann::json::array();
    for (const auto* item : vazios)
        itens.push_back({{"param", item->Alias()}, {"message", TnpqPowerParam::MensagemRequerido(*item)}});
    nlohmann::json corpo{{"message", itens[0]["message"]}, {"param", itens[0]["param"]}, {"params", itens}};
    return RespostaWeb::Json(std::move(corpo), 422);
}

RespostaWeb Validar(ContextoWeb& ctx) {
    auto& processo = ProcessoDaRota(ctx);
    if (auto recusa = RecusaRequeridos(processo)) return std::move(*recusa);
    processo.Validar();
    return RespostaWeb::Json({{"valido", true}});
}

// The module an opened process keeps, when it was opened for the user to run; the right to its class is
// checked again, as a run from the menu checks it.
TnDMPowerParam& ProcessoExecutavelDaAberturaDaRota(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& processo = ProcessoExecutavelAbertoWeb(sessao, ctx.pedido.partes.at(0));
    ChecarDireitoClasse(sessao, processo.NomeClasse());
    return processo;
}

// How a run's new instance is set up before it takes the panel's values.
using PreparoProcessoRota = std::function<void(TnDM&)> (*)(ContextoWeb&);

std::function<void(TnDM&)> SemPreparoProcesso(ContextoWeb&) {
    return {};
}

// An opened process's new instance is set up as its request set the opened one (the file it reads).
std::function<void(TnDM&)> PreparoDaAberturaDaRota(ContextoWeb& ctx) {
    return PreparoAberturaWeb(ctx.GetSessao(), ctx.pedido.partes.at(0));
}

// The job runs a new instance of the class on the panel's values (the company checks of every run).
template <AcharProcessoRota Achar, PreparoProcessoRota Preparo = &SemPreparoProcesso>
RespostaWeb ExecutarPelaRota(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& processo = Achar(ctx);
    auto& arquivos = sessao.Servico<ArquivosWeb>();
    if (const auto* params = ObjetoJsonMembro(ctx.pedido.Json(), "params"))
        processo.AplicarTextos(LerValores(*params, processo, arquivos));
    if (auto recusa = RecusaRequeridos(processo)) return std::move(*recusa);
    try {
        processo.Validar();
    } catch (const EPerguntaSemResposta&) {
        // Nobody can answer inside the request: the job validates again, asks and waits for the answer.
    }
    const auto id = sessao.Servico<JobsWeb>().Iniciar(processo.NomeClasse(), ValoresDoJob(processo, arquivos),
                                                      ctx.servidor.prepararSessao, Preparo(ctx));
    return RespostaWeb::Json({{"job", id}}, 202);
}

// "linha" of an action's body: the row of the panel's grid the action works on.
void PosicionarGradePainel(TnDMPowerParam& processo, const nlohmann::json& corpo) {
    const auto* linha = corpo.is_object() ? MembroJson(corpo, "linha") : nullptr;
    if (!linha || linha->is_null()) return;
    const auto* grade = processo.GradeDoPainel();
    if (!grade) throw EWeb(400, "Este processo não tem grade");
    auto& ds = *grade->ds;
    const auto posicao = InteiroJson(corpo, "linha");
    if (!ds.Active() || posicao < 0 || posicao >= ds.RecordCount())
        throw EWeb(400, "\"linha\" deve ser uma linha da grade");
    if (ds.EmEdicao()) ds.Cancel();
    ds.First();
    ds.MoveBy(static_cast<int>(posicao));
}

template <AcharProcessoRota Achar> RespostaWeb LerGradePainel(ContextoWeb& ctx) {
    auto& processo = Achar(ctx);
    if (!processo.GradeDoPainel()) throw EWeb(404, fmt::format("{} não tem grade", processo.NomeClasse()));
    return RespostaWeb::Json(PaginaGradePainel(processo));
}

template <AcharProcessoRota Achar> RespostaWeb SalvarGradeDoPainel(ContextoWeb& ctx) {
    return SalvarGradePainel(ctx.GetSessao(), Achar(ctx), ctx.pedido.Json());
}

constexpr std::int64_t kLimiteConsultaProcessos = 50;
constexpr std::int64_t kLimiteMaximoConsultaProcessos = 500;

// The lookup's rows for the panel: its leading key fields equal to the items that feed them (a company the
// user may see), its last key field equal to the text when the text is one of its values, the item's own
// condition added.
FiltroTela FiltroConsultaItem(Sessao& sessao, TnDMPowerParam& processo, const TnpqParamItem& item,
                              TnDMClientDataSet& consulta, const std::string& texto) {
    const auto& declarada = item.Consulta();
    const auto chaves = SepararCampos(declarada.camposChave);
    const auto ligacao = SepararCampos(declarada.camposLigacao);
    FiltroTela filtro;
    for (std::size_t i = 0; i + 1 < chaves.size() && i < ligacao.size(); ++i) {
        if (!processo.TemParam(ligacao[i])) continue;
        const auto& origem = processo.Param(ligacao[i]);
        if (origem.Vazio()) continue;
        if (MesmoTexto(chaves[i], "CODIGOEMPRESA")) sessao.ExigirEmpresa(origem.GetAsInteger());
        AdicionarCondicao(sessao, consulta, filtro, CampoDeclarado(consulta, chaves[i]),
                          OperadorFiltro::Igual, Variant(origem.GetAsString()));
    }
    if (!texto.empty() && !chaves.empty()) {
        try {
            AdicionarCondicao(sessao, consulta, filtro, CampoDeclarado(consulta, chaves.back()),
                              OperadorFiltro::Igual, Variant(texto));
        } catch (const EnField&) {
            // Not a value of the key: nothing matches.
            filtro.texto += (filtro.texto.empty() ? "" : " AND ") + std::string("1 = 0");
        }
    }
    filtro.texto = item.FiltroConsulta(filtro.texto);
    return filtro;
}

// One page of the item's lookup read in the database, in the shape of a screen field's lookup.
template <AcharProcessoRota Achar> RespostaWeb ConsultarItem(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& processo = Achar(ctx);
    const auto& alias = ctx.pedido.partes.at(1);
    if (!processo.TemParam(alias)) throw EWeb(404, fmt::format("Parâmetro inexistente: {}", alias));
    const auto& item = processo.Param(alias);
    if (item.Consulta().classe.empty()) throw EWeb(404, fmt::format("O item {} não tem consulta", alias));
    const auto offset = ctx.pedido.ConsultaInteiro("offset").value_or(0);
    if (offset < 0) throw EWeb(400, "\"offset\" não pode ser negativo");
    const auto limite = ctx.pedido.ConsultaInteiro("limit").value_or(kLimiteConsultaProcessos);
    if (limite < 1 || limite > kLimiteMaximoConsultaProcessos)
        throw EWeb(400, fmt::format("\"limit\" deve estar entre 1 e {}", kLimiteMaximoConsultaProcessos));
    const auto descritor = CopiarClasse(item.Consulta().classe);
    if (!descritor) throw EClasseNaoRegistrada(item.Consulta().classe);
    ChecarDireitoClasse(sessao, descritor->nome);
    auto dm = sessao.Servico<Instancias>().CriarDMNovo(descritor->nome);
    auto* consulta = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!consulta) throw ENError(fmt::format("{} não é uma consulta de registros", descritor->nome));
    const auto filtro =
        FiltroConsultaItem(sessao, processo, item, *consulta, ctx.pedido.Consulta("texto").value_or(""));
    return RespostaWeb::Json(PaginaConsultaWeb(*consulta, filtro.texto, filtro.valores, offset, limite,
                                               descritor->nome, item.Consulta().camposChave));
}

// Only an action the process published for its panel, visible, granted and enabled, runs here; the panel
// comes back, since the action may have changed its values.
template <AcharProcessoRota Achar> RespostaWeb AcaoPainel(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& processo = Achar(ctx);
    const auto& nome = ctx.pedido.partes.at(1);
    const auto& publicadas = processo.AcoesPainel();
    auto* acao = processo.FindAction(nome);
    if (!acao || std::none_of(publicadas.begin(), publicadas.end(),
                              [&](const std::string& p) { return p == acao->Nome(); }))
        throw EWeb(404, fmt::format("Ação desconhecida: {}", nome));
    if (!acao->Permitida()) throw EWeb(403, fmt::format("Sem direito à ação {}", TextoAcao(*acao)));
    if (!acao->Visible()) throw EWeb(403, fmt::format("A ação {} não está disponível", TextoAcao(*acao)));
    if (!acao->Enabled()) throw EWeb(409, fmt::format("A ação {} está desabilitada", TextoAcao(*acao)));
    const auto& corpo = ctx.pedido.Json();
    if (const auto* params = ObjetoJsonMembro(corpo, "params"))
        processo.AplicarTextos(LerValores(*params, processo, sessao.Servico<ArquivosWeb>()));
    PosicionarGradePainel(processo, corpo);
    // The action may open another screen for the user (an entry's record): the client opens it from "abrir".
    return ComAberturas(sessao, [&] {
        return ComPerguntas(sessao, corpo, [&] {
            const bool executada = acao->Execute();
            return RespostaWeb::Json({{"executada", executada}, {"painel", PainelJson(processo)}});
        });
    });
}

const RegistrarRota rotaPainel{{"GET", "/api/processes/{classe}", &LerPainel}};
const RegistrarRota rotaGradePainel{
    {"GET", "/api/processes/{classe}/grid", &LerGradePainel<&ProcessoDaRota>}};
const RegistrarRota rotaSalvarGradePainel{
    {"POST", "/api/processes/{classe}/grid/save", &SalvarGradeDoPainel<&ProcessoDaRota>}};
const RegistrarRota rotaConsultaItem{
    {"GET", "/api/processes/{classe}/lookup/{alias}", &ConsultarItem<&ProcessoDaRota>}};
const RegistrarRota rotaPainelAcao{{"GET", "/api/processes", &LerPainelDaAcao}};
const RegistrarRota rotaParametros{
    {"PUT", "/api/processes/{classe}/params", &AlterarParametros<&ProcessoDaRota>}};
const RegistrarRota rotaValidar{{"POST", "/api/processes/{classe}/validate", &Validar}};
const RegistrarRota rotaExecutar{{"POST", "/api/processes/{classe}/run", &ExecutarPelaRota<&ProcessoDaRota>}};
const RegistrarRota rotaAcaoPainel{
    {"POST", "/api/processes/{classe}/actions/{acao}", &AcaoPainel<&ProcessoDaRota>}};

const RegistrarRota rotaGradePainelAberto{
    {"GET", "/api/openings/{id}/grid", &LerGradePainel<&ProcessoDaAberturaDaRota>}};
const RegistrarRota rotaSalvarGradePainelAberto{
    {"POST", "/api/openings/{id}/grid/save", &SalvarGradeDoPainel<&ProcessoDaAberturaDaRota>}};
const RegistrarRota rotaConsultaItemAberto{
    {"GET", "/api/openings/{id}/lookup/{alias}", &ConsultarItem<&ProcessoDaAberturaDaRota>}};
const RegistrarRota rotaParametrosAberto{
    {"PUT", "/api/openings/{id}/params", &AlterarParametros<&ProcessoDaAberturaDaRota>}};
const RegistrarRota rotaExecutarAberto{
    {"POST", "/api/openings/{id}/job",
     &ExecutarPelaRota<&ProcessoExecutavelDaAberturaDaRota, &PreparoDaAberturaDaRota>}};
const RegistrarRota rotaAcaoPainelAberto{
    {"POST", "/api/openings/{id}/panel/actions/{acao}", &AcaoPainel<&ProcessoDaAberturaDaRota>}};

} // namespace
} // namespace fw::web
