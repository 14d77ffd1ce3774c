#include "framework/session/Modos.h"

#include "framework/session/Sessao.h"

namespace fw {

namespace {

bool ModoAtual(ModoExecucao modo) {
    return SessaoAtual().Modo() == modo;
}

} // namespace

bool EhHttpExe() {
    return ModoAtual(ModoExecucao::Web);
}
bool EhHttp() {
    return ModoAtual(ModoExecucao::Web);
}
bool EhWeb() {
    return ModoAtual(ModoExecucao::Web);
}
bool EhWebExe() {
    return ModoAtual(ModoExecucao::Web);
}
bool EhWebOrWebExe() {
    return ModoAtual(ModoExecucao::Web);
}
bool EhExecutavelnWeb() {
    return ModoAtual(ModoExecucao::Web);
}

bool EhCloud() {
    return SessaoAtual().EhCloud();
}

bool EhExecutorJobs() {
    return ModoAtual(ModoExecucao::Lote);
}
bool EhExecutorJobsOrBat() {
    return ModoAtual(ModoExecucao::Lote);
}
bool EhExecutorJobsOrCloud() {
    return ModoAtual(ModoExecucao::Lote) || EhCloud();
}

std::string ExternalVar(std::string_view nome) {
    return SessaoAtual().GetGlobais().Ler(nome);
}

void SetExternalVar(std::string_view nome, std::string_view valor) {
    SessaoAtual().GetGlobais().Gravar(nome, valor);
}

int PegarDireito(std::string_view nome) {
    return SessaoAtual().Direitos().PegarDireito(nome);
}

} // namespace fw
