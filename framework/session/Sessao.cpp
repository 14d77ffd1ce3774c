#include "framework/session/Sessao.h"

#include "framework/session/AcessoEmpresas.h"

#include <map>
#include <utility>

namespace fw {

namespace {

thread_local Sessao* sessaoAtual = nullptr;

std::unique_ptr<Conexao> ExigirConexao(std::unique_ptr<Conexao> con) {
    if (!con) throw ENError("A sessão precisa de uma conexão com o banco de dados");
    return con;
}

std::unique_ptr<IDialogos> DialogosDoModo(ModoExecucao modo) {
    switch (modo) {
    case ModoExecucao::Desktop:
        return std::make_unique<DialogosRoteirizados>();
    case ModoExecucao::Lote:
        return std::make_unique<DialogosLote>(std::map<std::string, std::string>{});
    case ModoExecucao::Web:
        return std::make_unique<DialogosMotor>();
    }
    throw ENError("Modo de execução desconhecido");
}

std::unique_ptr<IProgresso> ProgressoPadrao() {
    return std::make_unique<ProgressoMemoria>();
}

} // namespace

Sessao::Sessao(std::unique_ptr<Conexao> con, ModoExecucao modo)
    : conPropria_(ExigirConexao(std::move(con))), con_(conPropria_.get()), sql_(*con_), modo_(modo),
      dialogos_(DialogosDoModo(modo)), fabricaProgresso_(ProgressoPadrao) {}

Sessao::Sessao(Conexao& emprestada, ModoExecucao modo)
    : con_(&emprestada), sql_(*con_), modo_(modo), dialogos_(DialogosDoModo(modo)),
      fabricaProgresso_(ProgressoPadrao) {}

Sessao::~Sessao() {
    EncerrarServicos();
}

void Sessao::EncerrarServicos() noexcept {
    // One at a time, so a service ending can still reach the ones created before it.
    while (!ordemServicos_.empty()) {
        auto objeto = std::move(ordemServicos_.back().objeto);
        servicos_.erase(ordemServicos_.back().tipo);
        ordemServicos_.pop_back();
        // Not found any more while it ends, as before it was erased.
        recentes_ = {};
        objeto.reset();
    }
}

bool Sessao::EmpresaPermitida(std::int64_t empresa) const {
    return !usuario_.empresas || usuario_.empresas->contains(empresa);
}

void Sessao::ExigirEmpresa(std::int64_t empresa) const {
    if (!EmpresaPermitida(empresa)) throw ESemAcessoEmpresa(empresa);
}

void Sessao::SetModo(ModoExecucao modo) {
    if (!dialogosDefinidos_ && modo != modo_) dialogos_ = DialogosDoModo(modo);
    modo_ = modo;
}

TnConfig& Sessao::Config() {
    if (!config_) config_ = std::make_unique<TnConfig>();
    return *config_;
}

void Sessao::SetDialogos(std::unique_ptr<IDialogos> dialogos) {
    if (!dialogos) throw ENError("Diálogos nulos para a sessão");
    dialogos_ = std::move(dialogos);
    dialogosDefinidos_ = true;
}

std::unique_ptr<IDialogos> Sessao::TrocarDialogos(std::unique_ptr<IDialogos> dialogos) {
    if (!dialogos) throw ENError("Diálogos nulos para a sessão");
    return std::exchange(dialogos_, std::move(dialogos));
}

std::unique_ptr<IProgresso> Sessao::CriarProgresso() {
    auto progresso = fabricaProgresso_();
    if (!progresso) throw ENError("A fábrica de progresso da sessão não criou nenhum");
    return progresso;
}

void Sessao::SetFabricaProgresso(FabricaProgresso fabrica) {
    if (!fabrica) throw ENError("Fábrica de progresso nula para a sessão");
    fabricaProgresso_ = std::move(fabrica);
}

Sessao& SessaoAtual() {
    if (!sessaoAtual) throw ENError("Nenhuma sessão ativa");
    return *sessaoAtual;
}

EscopoSessao::EscopoSessao(Sessao& sessao) : anterior_(sessaoAtual) {
    sessaoAtual = &sessao;
}

EscopoSessao::~EscopoSessao() {
    sessaoAtual = anterior_;
}

} // namespace fw
