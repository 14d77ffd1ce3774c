#pragma once
// The process runs of a web session. Each job runs on a framework session of its own (own connection to the
// same database, the web session's user, rights, selection and globals, mode Web), with a new instance of
// the process holding the same parameter values as text, on a thread of its own. The jobs belong to the web
// session that started them; ending it cancels and joins every job before anything goes.

#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/TnJob.h"
#include "framework/session/Sessao.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fw {
class TnDMPowerParam;
}

namespace fw::web {

class JobWeb {
public:
    JobWeb(std::shared_ptr<TnJob> job, std::unique_ptr<Sessao> sessao, PtrDM processo);
    // Cancels the run and waits for its thread, then frees the process on its own session.
    ~JobWeb();
    JobWeb(const JobWeb&) = delete;
    JobWeb& operator=(const JobWeb&) = delete;

    TnJob& Job() { return *job_; }
    // The job for a wait outside the session's lock: it outlives a forget or the session's end meanwhile.
    std::shared_ptr<const TnJob> JobCompartilhado() const { return job_; }
    bool Terminou() const { return EhEstadoFinal(job_->Estado()); }
    // The process, for reading its results; raises EWeb 409 while the job runs (its thread owns it).
    TnDMPowerParam& ProcessoTerminado();
    // Once the job ended well, the selection and globals of a process that sets the session's working state
    // (TnDMPowerParam::DevolveSessao) go to `web`; only the first call after the end does it.
    void DevolverSessao(Sessao& web);
    // Once the job ended well, what its run asked the browser to open (a screen, a process to run), kept in
    // `web` by the first call as a call's openings are and answered as the same "abrir" list by every later
    // one; an empty list for a job that did not end well.
    nlohmann::json Aberturas(Sessao& web);
    // Starts the run; called once.
    void Iniciar();
    // Asks the thread to stop without waiting.
    void PedirParada();

private:
    std::shared_ptr<TnJob> job_;
    std::unique_ptr<Sessao> sessao_;
    PtrDM processo_;
    // Written by the run's thread before the job ends, read only after.
    std::vector<PedidoAbertura> pedidos_;
    std::optional<nlohmann::json> abrir_;
    std::jthread thread_;
    bool devolvida_ = false;
};

class JobsWeb {
public:
    // The session's file store is made first, so that it ends after the jobs that write into it.
    explicit JobsWeb(Sessao& sessao);
    // Asks every job to stop, then waits for each.
    ~JobsWeb();
    JobsWeb(const JobsWeb&) = delete;
    JobsWeb& operator=(const JobsWeb&) = delete;

    // Starts the class on a session copied from the web session (prepararSessao, when given, runs on it
    // after its user is loaded, as on every web session) with the values (alias -> text) set in order,
    // once prepararProcesso, when given, has set the new instance up. Raises EnParam for an unknown alias
    // or a value the item refuses, before anything runs. Answers the job's id.
    std::string Iniciar(std::string_view classe,
                        const std::vector<std::pair<std::string, std::string>>& valores,
                        const std::function<void(Sessao&)>& prepararSessao,
                        const std::function<void(TnDM&)>& prepararProcesso = {});
    // Raises EWeb 404 for an id that is not one of this session's jobs.
    JobWeb& Achar(std::string_view id);
    // Forgets an ended job; EWeb 409 while it runs, 404 when unknown.
    void Esquecer(std::string_view id);
    // The session's status calls waiting for a run's end (ApiJobs.cpp), under the session's lock: a place
    // while fewer than `limite` wait; each place taken is given back once.
    bool ReservarEspera(int limite);
    void LiberarEspera();

private:
    Sessao& sessao_;
    int esperas_ = 0;
    std::map<std::string, std::unique_ptr<JobWeb>, std::less<>> jobs_;
};

} // namespace fw::web
