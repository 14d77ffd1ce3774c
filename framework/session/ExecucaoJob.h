#pragma once
// Running a job's work on a session: the session's dialogs, progress and message tree belong to the job
// for the run, and every way the work can end becomes the job's final state.

#include "framework/messages/TnJob.h"

#include <filesystem>
#include <functional>
#include <thread>

namespace fw {

class Sessao;

// What a job's session knows about the job it runs (a service of that session, set by whoever starts the
// job): the job, to which a process adds the files it produces (job->AdicionarArquivo), and a folder of the
// job's own for them. Outside a job, job is null and the folder empty.
struct JobAtual {
    explicit JobAtual(Sessao&) {}
    TnJob* job = nullptr;
    std::filesystem::path pasta;
};

// Runs trabalho on the calling thread, with the session current and bound to the job: its dialogs are a
// DialogosJob (questions wait at most [Jobs] LimiteRespostaSegundos of the session's settings; 0 or
// missing: no limit), its progress a ProgressoJob and its message tree a new one; all put back after.
// Never raises: an error becomes an error node with its text; EAbort, EnOperacaoCancelada (kept as a
// warning node) and a cancel asked for end Cancelado; a tree with an error or a failed node ends
// Falhou; anything else Concluido. A job cancelled before it started is left as it is.
void ExecutarJob(TnJob& job, Sessao& sessao, std::function<void()> trabalho);

// ExecutarJob on a thread of its own. Asking the thread to stop (request_stop, also by its destructor)
// cancels the job. The job and the session must outlive the thread, and nothing else may use the
// session until it is joined.
std::jthread IniciarJobEmThread(TnJob& job, Sessao& sessao, std::function<void()> trabalho);

} // namespace fw
