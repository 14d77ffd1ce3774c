/*
 * Runs processes in the background for a web session. JobsWeb::Iniciar copies the session, creates
 * and fills the process on that copy, and hands job, copy and process to a JobWeb, whose thread
 * executes it. That thread fills the message tree and the requested openings. The web side takes
 * results, session state and openings from a JobWeb only after the job's state allows it, so the
 * state check comes first in each of those methods.
 */
#include "framework/web/JobsWeb.h"

#include "framework/base/Arquivos.h"
#include "framework/dm/MarcasProcesso.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/ExecucaoJob.h"
#include "framework/siblings/AcessoUsuario.h"
#include "framework/web/AberturasWeb.h"
#include "framework/web/ArquivosWeb.h"
#include "framework/web/ProcessosWeb.h"
#include "framework/web/TiposWeb.h"

#include <fmt/format.h>

#include <utility>

namespace fw::web {
namespace {

// A session of the job's own with what the web session's user works with.
std::unique_ptr<Sessao> CopiarSessao(Sessao& web, const std::function<void(Sessao&)>& prepararSessao) {
    auto sessao = std::make_unique<Sessao>(Conexao::Abrir(web.GetConexao().Url()), ModoExecucao::Web);
    EscopoSessao escopo(*sessao);
    CarregarUsuario(*sessao, web.GetUsuario().nome);
    if (prepararSessao) prepararSessao(*sessao);
    // These copies come after prepararSessao, so the web session's values replace whatever it set
    // in the same places.
    sessao->GetPersonalizacao() = web.GetPersonalizacao();
    sessao->Selecao() = web.Selecao();
    sessao->GetGlobais() = web.GetGlobais();
    sessao->SetCloud(web.EhCloud());
    return sessao;
}

// The run: the process's own message tree becomes the job's, also when the run fails. What it asks the
// browser to open is collected as on a call, and a run that raised leaves nothing to open.
void ExecutarProcesso(TnDMPowerParam& processo, Sessao& sessao, std::vector<PedidoAbertura>& pedidos) {
    ColetorAberturas coletor;
    try {
        processo.Executar();
    } catch (...) {
        // The tree is copied before rethrowing, while Retirar is skipped, so pedidos stays as it
        // was.
        sessao.ControleMensagem() = processo.ControleMensagem();
        throw;
    }
    sessao.ControleMensagem() = processo.ControleMensagem();
    pedidos = coletor.Retirar();
}

} // namespace

JobWeb::JobWeb(std::shared_ptr<TnJob> job, std::unique_ptr<Sessao> sessao, PtrDM processo)
    : job_(std::move(job)), sessao_(std::move(sessao)), processo_(std::move(processo)) {}

// The order matters: the thread uses the process and the session by reference, so it is joined
// before either goes. The process is then freed explicitly, while its own session is current.
JobWeb::~JobWeb() {
    PedirParada();
    if (thread_.joinable()) thread_.join();
    EscopoSessao escopo(*sessao_);
    processo_.reset();
}

TnDMPowerParam& JobWeb::ProcessoTerminado() {
    if (!Terminou()) throw EWeb(409, "O processo ainda está em execução");
    // The unchecked cast relies on JobsWeb::Iniciar, which confirmed the type with dynamic_cast
    // before building the JobWeb.
    return static_cast<TnDMPowerParam&>(*processo_);
}

void JobWeb::DevolverSessao(Sessao& web) {
    if (devolvida_ || job_->Estado() != EstadoJob::Concluido) return;
    // Set before asking DevolveSessao, so a process that returns nothing is settled too; a call
    // made before the end leaves the flag unset.
    devolvida_ = true;
    if (!fw::DevolveSessao(static_cast<TnDMPowerParam&>(*processo_))) return;
    web.Selecao() = sessao_->Selecao();
    web.GetGlobais() = sessao_->GetGlobais();
}

nlohmann::json JobWeb::Aberturas(Sessao& web) {
    // A run cancelled or failed after it asked (its tree holds an error) opens nothing either.
    if (job_->Estado() != EstadoJob::Concluido) return nlohmann::json::array();
    if (!abrir_) abrir_ = GuardarAberturasWeb(web, std::exchange(pedidos_, {}));
    return *abrir_;
}

void JobWeb::Iniciar() {
    auto& processo = static_cast<TnDMPowerParam&>(*processo_);
    // The lambda holds references into this object, which therefore must not move or die before
    // the thread ends.
    thread_ = IniciarJobEmThread(*job_, *sessao_, [&processo, &sessao = *sessao_, &pedidos = pedidos_] {
        ExecutarProcesso(processo, sessao, pedidos);
    });
}

void JobWeb::PedirParada() {
    if (thread_.joinable()) thread_.request_stop();
}

JobsWeb::JobsWeb(Sessao& sessao) : sessao_(sessao) {
    sessao.Servico<ArquivosWeb>();
}

JobsWeb::~JobsWeb() {
    // Stops are requested from all jobs before clear() joins them one by one: three jobs needing 2
    // s each to stop take about 2 s together, not 6.
    for (auto& [id, job] : jobs_)
        job->PedirParada();
    jobs_.clear();
}

std::string JobsWeb::Iniciar(std::string_view classe, const ValoresParametros& valores,
                             const std::function<void(Sessao&)>& prepararSessao,
                             const std::function<void(TnDM&)>& prepararProcesso) {
    const auto descritor = CopiarClasse(classe);
    if (!descritor) throw EClasseNaoRegistrada(classe);
    auto sessao = CopiarSessao(sessao_, prepararSessao);
    auto job = std::make_unique<TnJob>(descritor->nome, sessao_.GetUsuario().codigo);
    PtrDM dm;
    {
        EscopoSessao escopo(*sessao);
        try {
            dm = sessao->Servico<Instancias>().CriarDMNovo(descritor->nome);
            auto* processo = dynamic_cast<TnDMPowerParam*>(dm.get());
            if (!processo) throw EWeb(422, fmt::format("{} não é um processo", descritor->nome));
            if (prepararProcesso) prepararProcesso(*processo);
            PrepararTelaResultado(*processo);
            processo->AplicarTextos(valores);
            auto& atual = sessao->Servico<JobAtual>();
            // The raw pointer stays valid when the job moves into JobWeb, since only ownership
            // changes hands and the TnJob stays where it is.
            atual.job = job.get();
            atual.pasta = sessao_.Servico<ArquivosWeb>().Pasta() / "jobs" / job->Id();
            if (!ValidarForcarDir(atual.pasta))
                throw ENError(
                    fmt::format("Não foi possível criar a pasta {}", CaminhoParaUsuario(atual.pasta)));
        } catch (...) {
            // Freed here because the copied session is still current; during unwinding the scope
            // would end first.
            dm.reset();
            throw;
        }
    }
    // Taken before job is moved from, which leaves it null.
    const auto id = job->Id();
    auto entrada = std::make_unique<JobWeb>(std::move(job), std::move(sessao), std::move(dm));
    entrada->Iniciar();
    jobs_.emplace(id, std::move(entrada));
    return id;
}

JobWeb& JobsWeb::Achar(std::string_view id) {
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) throw EWeb(404, "Job não encontrado");
    return *it->second;
}

bool JobsWeb::ReservarEspera(int limite) {
    // With limite 2, a third caller gets false and the count stays at 2, so only a true answer is
    // paired with LiberarEspera.
    if (esperas_ >= limite) return false;
    ++esperas_;
    return true;
}

void JobsWeb::LiberarEspera() {
    --esperas_;
}

void JobsWeb::Esquecer(std::string_view id) {
    auto& job = Achar(id);
    if (!job.Terminou()) throw EWeb(409, "O processo ainda está em execução: cancele-o antes");
    // Erasing destroys the JobWeb, which joins its thread; the reference job dangles afterwards.
    jobs_.erase(jobs_.find(id));
}

} // namespace fw::web
