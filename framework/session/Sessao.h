#pragma once
// One user session or job: its connection, user, selection, globals, rights, settings, messages and
// dialogs, and the per-session services of the modules. A session is used by one thread at a time; the
// thread's current session is set by EscopoSessao.

#include "framework/base/Erros.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Globais.h"
#include "framework/session/Modos.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/TnConfig.h"
#include "framework/session/TnDMDireitoUsuario.h"
#include "framework/session/TnSelecao.h"
#include "framework/session/Usuario.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace fw {

using FabricaProgresso = std::function<std::unique_ptr<IProgresso>()>;

class Sessao {
public:
    // The session owns the connection; a null one raises ENError.
    explicit Sessao(std::unique_ptr<Conexao> con, ModoExecucao modo = ModoExecucao::Desktop);
    // A session over a connection its caller keeps, inside the caller's transaction (a demonstration
    // filler typing through a module); the connection outlives the session.
    Sessao(Conexao& emprestada, ModoExecucao modo);
    // Ends the services, last created first, while everything else still exists.
    ~Sessao();
    Sessao(const Sessao&) = delete;
    Sessao& operator=(const Sessao&) = delete;

    Conexao& GetConexao() { return *con_; }
    TnDMSQLDataSet& SQL() { return sql_; }

    ModoExecucao Modo() const { return modo_; }
    // Also switches to the mode's default dialogs unless others were set.
    void SetModo(ModoExecucao modo);
    bool EhCloud() const { return cloud_; }
    void SetCloud(bool cloud) { cloud_ = cloud; }

    Usuario& GetUsuario() { return usuario_; }
    // The companies the user is limited to; nullptr when the session sees every company.
    const std::set<std::int64_t>* EmpresasLimitadas() const {
        return usuario_.empresas ? &*usuario_.empresas : nullptr;
    }
    bool EmpresaPermitida(std::int64_t empresa) const;
    // Raises ESemAcessoEmpresa (framework/session/AcessoEmpresas.h) when the user may not see the company.
    void ExigirEmpresa(std::int64_t empresa) const;
    TnSelecao& Selecao() { return selecao_; }
    Globais& GetGlobais() { return globais_; }
    TnDMDireitoUsuario& Direitos() { return direitos_; }
    // Read from PegarPastaDados()/"vorn.ini" on first use.
    TnConfig& Config();
    Personalizacao& GetPersonalizacao() { return personalizacao_; }

    TnControleMensagem& ControleMensagem() { return mensagens_; }
    // By default: scripted in Desktop, batch answers (none) in Lote, nobody in Web.
    IDialogos& Dialogos() { return *dialogos_; }
    void SetDialogos(std::unique_ptr<IDialogos> dialogos);
    // Puts other dialogs in place for a while (a job) and gives back the ones there, to be put back the
    // same way; unlike SetDialogos it leaves alone whether the mode chooses them. A null one raises ENError.
    std::unique_ptr<IDialogos> TrocarDialogos(std::unique_ptr<IDialogos> dialogos);
    // A new progress of the session's kind: in memory by default; the command line and jobs set theirs. An
    // empty factory raises ENError, and so does a factory that makes nothing.
    std::unique_ptr<IProgresso> CriarProgresso();
    void SetFabricaProgresso(FabricaProgresso fabrica);
    const FabricaProgresso& GetFabricaProgresso() const { return fabricaProgresso_; }

    // The session's instance of T, created on first use as T(Sessao&).
    template <class T> T& Servico();

private:
    struct ServicoCriado {
        std::type_index tipo;
        std::shared_ptr<void> objeto;
    };
    // A service asked for lately, by the address of its type's description: a bulk writer's checks ask for
    // theirs at every row, and the map hashes the type's name. Another address of the same type only misses.
    struct ServicoRecente {
        const std::type_info* tipo = nullptr;
        void* objeto = nullptr;
    };
    void EncerrarServicos() noexcept;

    std::unique_ptr<Conexao> conPropria_;
    Conexao* con_;
    TnDMSQLDataSet sql_;
    ModoExecucao modo_;
    bool cloud_ = false;
    Usuario usuario_;
    TnSelecao selecao_;
    Globais globais_;
    TnDMDireitoUsuario direitos_{usuario_};
    std::unique_ptr<TnConfig> config_;
    Personalizacao personalizacao_;
    TnControleMensagem mensagens_;
    std::unique_ptr<IDialogos> dialogos_;
    bool dialogosDefinidos_ = false;
    FabricaProgresso fabricaProgresso_;
    std::unordered_map<std::type_index, void*> servicos_;
    std::vector<ServicoCriado> ordemServicos_; // creation order
    std::array<ServicoRecente, 4> recentes_{};
    std::size_t proximoRecente_ = 0;
};

template <class T> T& Sessao::Servico() {
    const std::type_info& info = typeid(T);
    for (const auto& recente : recentes_)
        if (recente.tipo == &info) return *static_cast<T*>(recente.objeto);
    const std::type_index tipo(info);
    T* achado = nullptr;
    if (auto it = servicos_.find(tipo); it != servicos_.end()) {
        achado = static_cast<T*>(it->second);
    } else {
        // T's constructor may ask for other services; they are created, and so end, before it.
        auto objeto = std::make_shared<T>(*this);
        achado = objeto.get();
        ordemServicos_.push_back({tipo, std::move(objeto)});
        servicos_.emplace(tipo, achado);
    }
    recentes_[proximoRecente_++ % recentes_.size()] = {&info, achado};
    return *achado;
}

// The thread's current session; raises ENError "Nenhuma sessão ativa" when there is none.
Sessao& SessaoAtual();

// Makes the session current on this thread for the scope, restoring the previous one at the end.
class EscopoSessao {
public:
    explicit EscopoSessao(Sessao& sessao);
    ~EscopoSessao();
    EscopoSessao(const EscopoSessao&) = delete;
    EscopoSessao& operator=(const EscopoSessao&) = delete;

private:
    Sessao* anterior_;
};

} // namespace fw
