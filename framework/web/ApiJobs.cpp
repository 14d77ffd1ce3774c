// The job calls of the web API: a run's state and events, its question, its cancel, and its results.
//   GET    /api/jobs/{id}?apos=N&aguardar=MS    the summary with "eventos" after N (0 when missing); with
//          aguardar, a run going on without a question is first waited for until it ends or asks, MS at most
//          (and no longer than the server's bound; past the session's number of waiting calls, not at all:
//          the answer then comes at once as without it); once the job ended,
//          "resultadosPublicados": [{"id", "caption", "linhas", "acoesDe"}], the results the process
//          published beside its declared ones (ResultadosPublicados.h), those of companies the user may not
//          see left out; "acoesDe" names the declared result whose row actions their rows take ("" for none);
//          once it ended well, "abrir": what the run asked the browser to open, as a call's (AberturasWeb.h),
//          the same ids at every read
//   POST   /api/jobs/{id}/answer    {"pergunta": n, "resposta": index | "texto" | null} -> the summary
//   POST   /api/jobs/{id}/cancel    -> the summary
//   DELETE /api/jobs/{id}           forgets an ended job (409 while it runs)
//   GET    /api/jobs/{id}/results/{componente}?offset=&limit=         a page of rows (PaginaResultado, the
//          totals on the first page only), with the descriptions of its link fields' codes
//          (AcrescentarDescricoesResultado); the componente is a declared result or a published one (403 for
//          a company the user may not see)
//   GET    /api/jobs/{id}/results/{componente}/export?formato=csv|xlsx|pdf&titulo=T the dataset as a file;
//          a process that published statement documents gives them as xlsx and pdf ("Cds" + company: that
//          company's)
//   POST   /api/jobs/{id}/results/{componente}/save    an editable result's rows saved (GradeEditavelWeb.h)
//   GET    /api/jobs/{id}/results/{componente}/lookup/{campo}?linha=N&texto=   an editable cell's lookup
// Only the jobs of the caller's own session exist for it.

#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/ResultadosPublicados.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/ArquivosWeb.h"
#include "framework/web/DescricoesLigacaoWeb.h"
#include "framework/web/DocumentosWeb.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/GradeEditavelWeb.h"
#include "framework/web/JobsWeb.h"
#include "framework/web/RotasWeb.h"
#include "framework/web/ServidorWeb.h"
#include "framework/web/SessoesWeb.h"
#include "framework/web/TelasResultadoWeb.h"

#include <algorithm>
#include <chrono>
#include <fmt/format.h>
#include <mutex>
#include <optional>

namespace fw::web {
namespace {

constexpr std::int64_t kLimitePadraoApiJobs = 100;
constexpr std::int64_t kLimiteMaximoApiJobs = 1000;

JobWeb& JobDaRota(ContextoWeb& ctx) {
    return ctx.GetSessao().Servico<JobsWeb>().Achar(ctx.pedido.partes.at(0));
}

// The process of the route's job, once it ended.
TnDMPowerParam& ProcessoDoJobDaRota(ContextoWeb& ctx) {
    return JobDaRota(ctx).ProcessoTerminado();
}

// A published result of a company the user may not see (now: access may have been taken away since the run)
// is refused on every call that reads it.
bool PublicadoPermitido(Sessao& sessao, const ResultadoPublicado& publicado) {
    return !publicado.empresa || EmpresaPermitida(sessao, *publicado.empresa);
}

TnClientDataSet& ResultadoDoJob(Sessao& sessao, std::string_view id, const std::string& nome) {
    auto& processo = sessao.Servico<JobsWeb>().Achar(id).ProcessoTerminado();
    if (const auto* publicado = AcharResultadoPublicado(processo, nome)) {
        if (!PublicadoPermitido(sessao, *publicado)) throw ESemAcessoEmpresa(*publicado->empresa);
        return *publicado->dados;
    }
    try {
        return processo.Componente<TnClientDataSet>(nome);
    } catch (const ENError&) {
        throw EWeb(404, fmt::format("Resultado {} não encontrado", nome));
    }
}

nlohmann::json ResultadosPublicadosJson(Sessao& sessao, const TnDMPowerParam& processo) {
    auto lista = nlohmann::json::array();
    for (const auto& r : ResultadosPublicadosDo(processo))
        if (PublicadoPermitido(sessao, r))
            lista.push_back({{"id", r.id},
                             {"caption", r.caption},
                             {"linhas", r.dados->Active() ? r.dados->RecordCount() : 0},
                             {"acoesDe", r.resultadoDasAcoes}});
    return lista;
}

// The header bands of a published result's grid, as the texts a user reads ("1 - Empresa", "Emissão: ..."),
// for a result without a statement document of its own.
void AcrescentarBandasPublicado(const ResultadoPublicado& publicado, nlohmann::json& pagina) {
    if (!publicado.grade || pagina.contains("documento")) return;
    auto bandas = nlohmann::json::array();
    for (const auto& b : publicado.grade->Bandas())
        if (b.visivel && !Trim(b.caption).empty()) bandas.push_back(b.caption);
    if (!bandas.empty()) pagina["bandas"] = std::move(bandas);
}

// ParaJson of the summary, its files named by their ids in the session's store.
nlohmann::json Resumo(ContextoWeb& ctx, TnJob& job) {
    const auto resumo = job.Resumo();
    auto json = ParaJson(resumo);
    auto& arquivos = ctx.GetSessao().Servico<ArquivosWeb>();
    auto lista = nlohmann::json::array();
    for (const auto& a : resumo.arquivos)
        lista.push_back({{"id", arquivos.Publicar(a.caminho, a.nome, a.tipoConteudo)},
                         {"nome", a.nome},
                         {"tipoConteudo", a.tipoConteudo}});
    json["arquivos"] = std::move(lista);
    return json;
}

std::size_t LerNaoNegativo(ContextoWeb& ctx, std::string_view nome, std::int64_t padrao) {
    const auto valor = ctx.pedido.ConsultaInteiro(nome).value_or(padrao);
    if (valor < 0) throw EWeb(400, fmt::format("O parâmetro \"{}\" não pode ser negativo", nome));
    return static_cast<std::size_t>(valor);
}

// One of the session's places for a waiting status call, held with the session's lock let go, so that the
// session's other calls (the cancel of this run, another screen) go on meanwhile. The lock is taken back
// before the place is.
class EsperaForaDaSessaoApiJobs {
public:
    EsperaForaDaSessaoApiJobs(JobsWeb& jobs, std::mutex& travaSessao) : jobs_(jobs), trava_(travaSessao) {
        trava_.unlock();
    }
    ~EsperaForaDaSessaoApiJobs() {
        trava_.lock();
        jobs_.LiberarEspera();
    }
    EsperaForaDaSessaoApiJobs(const EsperaForaDaSessaoApiJobs&) = delete;
    EsperaForaDaSessaoApiJobs& operator=(const EsperaForaDaSessaoApiJobs&) = delete;

private:
    JobsWeb& jobs_;
    std::mutex& trava_;
};

// The wait of "aguardar": on the job's own handle, which a forget or the session's end meanwhile leaves
// alive; the job is found again by its id afterwards.
void AguardarFimOuPerguntaDaRota(ContextoWeb& ctx) {
    const auto pedido = std::chrono::milliseconds(LerNaoNegativo(ctx, "aguardar", 0));
    const auto limite = std::min(pedido, ctx.servidor.esperaMaximaJob);
    if (limite.count() <= 0) return;
    auto& jobs = ctx.GetSessao().Servico<JobsWeb>();
    const auto job = JobDaRota(ctx).JobCompartilhado();
    if (job->AguardarFimOuPergunta(std::chrono::milliseconds(0))) return;
    if (!jobs.ReservarEspera(ctx.servidor.esperasJobPorSessao)) return;
    EsperaForaDaSessaoApiJobs espera(jobs, ctx.GetSessaoWeb().Mutex());
    job->AguardarFimOuPergunta(limite);
}

RespostaWeb LerJob(ContextoWeb& ctx) {
    AguardarFimOuPerguntaDaRota(ctx);
    auto& jobWeb = JobDaRota(ctx);
    auto& job = jobWeb.Job();
    const auto apos = ctx.pedido.ConsultaInteiro("apos").value_or(0);
    // The summary first: every event that led to its state (the progress before a pending question, say)
    // is then in the list; events newer than the summary are harmless.
    auto json = Resumo(ctx, job);
    // A run that set the working period reaches the session before the client reads its menu again.
    if (json.value("estado", std::string()) == NomeEstadoJob(EstadoJob::Concluido))
        jobWeb.DevolverSessao(ctx.GetSessao());
    if (jobWeb.Terminou()) {
        json["resultadosPublicados"] = ResultadosPublicadosJson(ctx.GetSessao(), jobWeb.ProcessoTerminado());
        AcrescentarDeclaracaoTela(jobWeb.ProcessoTerminado(), json);
        if (auto abrir = jobWeb.Aberturas(ctx.GetSessao()); !abrir.empty()) json["abrir"] = std::move(abrir);
    }
    auto eventos = nlohmann::json::array();
    for (const auto& evento : job.EventosApos(apos))
        eventos.push_back(ParaJson(evento));
    json["eventos"] = std::move(eventos);
    return RespostaWeb::Json(std::move(json));
}

RespostaJob LerResposta(const nlohmann::json& corpo) {
    const auto* resposta = MembroJson(corpo, "resposta");
    if (!resposta) return std::monostate{};
    if (resposta->is_number_integer()) return *ValorJson<int>(resposta, "resposta");
    if (resposta->is_string()) return resposta->get<std::string>();
    throw EWeb(400, "\"resposta\" deve ser o índice de um botão ou item, um texto ou null");
}

RespostaWeb Responder(ContextoWeb& ctx) {
    auto& job = JobDaRota(ctx).Job();
    const auto corpo = ObjetoJson(ctx.pedido.Json());
    job.Responder(InteiroJson(corpo, "pergunta"), LerResposta(corpo));
    return RespostaWeb::Json(Resumo(ctx, job));
}

RespostaWeb Cancelar(ContextoWeb& ctx) {
    auto& job = JobDaRota(ctx).Job();
    job.Cancelar();
    return RespostaWeb::Json(Resumo(ctx, job));
}

RespostaWeb Esquecer(ContextoWeb& ctx) {
    ctx.GetSessao().Servico<JobsWeb>().Esquecer(ctx.pedido.partes.at(0));
    return RespostaWeb::Json({{"ok", true}});
}

TnClientDataSet& ResultadoDaRota(ContextoWeb& ctx) {
    return ResultadoDoJob(ctx.GetSessao(), ctx.pedido.partes.at(0), ctx.pedido.partes.at(1));
}

// The declared result of the route's componente: a published copy of a declared result is that one; null
// for a dataset the process made on its own.
const ResultadoProcesso* DeclaracaoDoResultadoDaRota(ContextoWeb& ctx) {
    const auto& processo = ProcessoDoJobDaRota(ctx);
    const auto* publicado = AcharResultadoPublicado(processo, ctx.pedido.partes.at(1));
    const std::string nome = publicado ? publicado->declarado : ctx.pedido.partes.at(1);
    for (const auto& r : processo.Declaracao().resultados)
        if (MesmoTexto(r.nome, nome)) return &r;
    return nullptr;
}

// How the grid sums the result's rows (see ResultadoProcesso::totaisGrade and sinteticas); a dataset the
// process made on its own is summed as a declared one.
ResultadoProcesso TotaisNaGradeDoJob(ContextoWeb& ctx) {
    if (const auto* r = DeclaracaoDoResultadoDaRota(ctx))
        return {.totaisGrade = r->totaisGrade, .sinteticas = r->sinteticas, .semTotal = r->semTotal};
    return {};
}

// The descriptions of the page's link codes, for the fields the result declares; the run's selected company
// names the register's rows of a result without a company column.
void AcrescentarDescricoesDaRota(ContextoWeb& ctx, TnClientDataSet& ds, std::size_t offset,
                                 nlohmann::json& pagina) {
    const auto* declarado = DeclaracaoDoResultadoDaRota(ctx);
    if (!declarado) return;
    auto& processo = ProcessoDoJobDaRota(ctx);
    SelecaoResultado selecao;
    for (const auto& nome : SepararCampos(processo.PegarVerificaSelecao()))
        selecao.emplace_back(nome, processo.GetSessao().Selecao().GetParam(nome));
    AcrescentarDescricoesResultado(ctx.GetSessao(), ds, declarado->campos, selecao, offset, pagina);
}

RespostaWeb LerResultado(ContextoWeb& ctx) {
    auto& ds = ResultadoDaRota(ctx);
    const auto offset = LerNaoNegativo(ctx, "offset", 0);
    const auto limite =
        std::min<std::size_t>(LerNaoNegativo(ctx, "limit", kLimitePadraoApiJobs), kLimiteMaximoApiJobs);
    const auto totais = TotaisNaGradeDoJob(ctx);
    auto pagina = PaginaResultado(ds, offset, limite, totais.totaisGrade, totais.sinteticas, totais.semTotal);
    auto& processo = ProcessoDoJobDaRota(ctx);
    AcrescentarEstilosTela(processo, ctx.pedido.partes.at(1), offset, pagina);
    AcrescentarDescricoesDaRota(ctx, ds, offset, pagina);
    if (const auto* publicado = AcharResultadoPublicado(processo, ctx.pedido.partes.at(1))) {
        // A result of no company (a business group's) carries the document of no company, when there is one.
        AcrescentarDocumentoPagina(processo, pagina, publicado->empresa.value_or(0));
        AcrescentarBandasPublicado(*publicado, pagina);
        // A company's copy shows its coded fields as the declared result does.
        AcrescentarOpcoesResultado(processo, publicado->declarado, pagina);
        return RespostaWeb::Json(std::move(pagina));
    }
    AcrescentarEdicaoResultado(processo, ctx.pedido.partes.at(1), ds, pagina);
    AcrescentarDocumentoPagina(processo, pagina);
    AcrescentarCabecalhoTela(processo, ctx.pedido.partes.at(1), pagina);
    return RespostaWeb::Json(std::move(pagina));
}

RespostaWeb ConsultarCelula(ContextoWeb& ctx) {
    return ConsultaCelulaDaRota(ctx, ProcessoDoJobDaRota(ctx));
}

RespostaWeb SalvarResultado(ContextoWeb& ctx) {
    auto& sessao = ctx.GetSessao();
    auto& processo = sessao.Servico<JobsWeb>().Achar(ctx.pedido.partes.at(0)).ProcessoTerminado();
    return SalvarGradeResultado(sessao, processo, ctx.pedido.partes.at(1), ctx.pedido.Json());
}

// The documents a finished job published for the component (DocumentosDoComponente).
std::optional<reports::ListaDocumentos> DocumentosDoJob(ContextoWeb& ctx) {
    return DocumentosDoComponente(ctx.GetSessao(), ProcessoDoJobDaRota(ctx), ctx.pedido.partes.at(1));
}

// The file is named after `titulo`, the screen and selection the user sees ("Saldos Contábeis 2026"),
// which also names the sheet; never after the component. It goes out in parts as they are written.
RespostaWeb ExportarResultado(ContextoWeb& ctx) {
    const auto titulo = ctx.pedido.Consulta("titulo").value_or("Resultado");
    const auto nome = NomeArquivoExportacao(titulo);
    const auto formato = ctx.pedido.Consulta("formato").value_or("csv");
    if (const auto documento = reports::FormatoDoNome(formato)) {
        if (auto documentos = DocumentosDoJob(ctx))
            return DocumentoExportado(std::move(*documentos), *documento, nome);
        if (*documento == reports::FormatoDocumento::Pdf)
            throw EWeb(400, "Este resultado não tem documento PDF");
    }
    if (formato == "csv") {
        ResultadoDaRota(ctx);
        // Each part finds the job again: it may have been forgotten since the previous one.
        auto partes = ResultadoCSVEmPartes(
            [id = ctx.pedido.partes.at(0), componente = ctx.pedido.partes.at(1)]() -> TnClientDataSet& {
                return ResultadoDoJob(SessaoAtual(), id, componente);
            });
        return RespostaWeb::ArquivoEmPartes(std::move(partes), "text/csv; charset=utf-8", nome + ".csv");
    }
    if (formato == "xlsx")
        return RespostaWeb::ArquivoEmPartes(
            ResultadoXLSXEmPartes(ResultadoDaRota(ctx), titulo),
            "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", nome + ".xlsx");
    throw EWeb(400, "Formato desconhecido: use csv, xlsx ou pdf");
}

const RegistrarRota rotaJob{{"GET", "/api/jobs/{id}", &LerJob}};
const RegistrarRota rotaResponder{{"POST", "/api/jobs/{id}/answer", &Responder}};
const RegistrarRota rotaCancelar{{"POST", "/api/jobs/{id}/cancel", &Cancelar}};
const RegistrarRota rotaEsquecer{{"DELETE", "/api/jobs/{id}", &Esquecer}};
const RegistrarRota rotaResultado{{"GET", "/api/jobs/{id}/results/{componente}", &LerResultado}};
const RegistrarRota rotaSalvarResultado{
    {"POST", "/api/jobs/{id}/results/{componente}/save", &SalvarResultado}};
const RegistrarRota rotaConsultarCelula{
    {"GET", "/api/jobs/{id}/results/{componente}/lookup/{campo}", &ConsultarCelula}};
const RegistrarRota rotaExportar{{"GET", "/api/jobs/{id}/results/{componente}/export", &ExportarResultado}};

} // namespace
} // namespace fw::web
