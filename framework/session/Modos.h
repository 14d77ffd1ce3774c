#pragma once
// How the process runs a session, and the free functions the modules call to ask about the current
// session (SessaoAtual()). Each of them raises ENError when no session is active on the thread.

#include <string>
#include <string_view>

namespace fw {

enum class ModoExecucao { Desktop, Web, Lote };

// True when the current session serves the web.
bool EhHttpExe();
bool EhHttp();
bool EhWeb();
bool EhWebExe();
bool EhWebOrWebExe();
bool EhExecutavelnWeb();
bool EhCloud();
// True when the current session is a batch job.
bool EhExecutorJobs();
bool EhExecutorJobsOrBat();
bool EhExecutorJobsOrCloud();

// The session's globals: "" when missing; setting "" removes the entry.
std::string ExternalVar(std::string_view nome);
void SetExternalVar(std::string_view nome, std::string_view valor);

// 56 when the current user holds the right, 0 otherwise.
int PegarDireito(std::string_view nome);

} // namespace fw
