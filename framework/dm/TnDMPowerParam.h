#pragma once
// The process module: a parameter panel, result datasets, actions, a message tree, a progress and a cancel
// flag, built from a DeclaracaoProcesso.
//
//   class TVornDPX : public TnDMPowerParam {
//   public:
//       explicit TVornDPX(Sessao& s) : TnDMPowerParam(s, kDecl) {}
//   protected:
//       void ValidarDado() override { TnDMPowerParam::ValidarDado(); ... }
//       void ExecutarProcesso() override { ... Resultado("cdsDRE") ... }
//   };
//   static const RegistrarClasse<TVornDPX> reg{"TVornDPX", "TnDMPowerParam", AcoesDoProcesso(kDecl,
//   "TVornDPX")};
//
// Callers, on a screen or as an engine, run it with the non-virtual Executar: it resets the cancel flag,
// clears the message tree, takes a new progress from the session, checks that every item naming companies
// (pCodigoEmpresa, or of the CODIGOEMPRESA type) names only the user's (ESemAcessoEmpresa), runs
// ValidarDado, then ExecutarProcesso (the unit's work), then DepoisExecutareFecharTransacao. So validation
// always comes first, whoever drives the process.
//
//   auto& p = CriarDMComo<TnDMPowerParam>("TVornDPX", nullptr, "Tag");
//   p.Param("pCodigoEmpresa").SetValue("1");
//   p.Executar();
//   p.Componente<TnClientDataSet>("cdsDRE");
//   DestruirDM("TVornDPX", "Tag");
//
// The virtual slots, in order: Refresh (TnDM's), PegarVerificaSelecao, GetFormClass,
// OnProcessarResultadoParalelo, ValidarDado, ExecutarParalelo, AntesConfigurar, DepoisConfigurar,
// LimparParamsINI, DepoisExecutareFecharTransacao, PegarRelatorios, ExecutarExterno; and ExecutarProcesso.
// Each override calls the inherited one. The module is configured on DataModuleCreate, or on first use of
// its panel when it was not created by name: AntesConfigurar, the declared items (each seen by the panel's
// ConfigurarFieldDef), DepoisConfigurar, then every item rule.
//
// Nobody answers questions in unattended use (engine, batch, web job): a question asked while the process
// runs raises EPerguntaSemResposta, which Executar also writes as an error in the run's message tree.

#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDM.h"
#include "framework/dm/TnpqPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Progresso.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace fw {

class ExecucaoExclusiva;
class TnClientDataSet;

class TnDMPowerParam : public TnDM {
public:
    // The declaration is kept by reference: a unit's static. Its result datasets are created empty here.
    TnDMPowerParam(Sessao& sessao, const DeclaracaoProcesso& declaracao);
    ~TnDMPowerParam() override;

    const DeclaracaoProcesso& Declaracao() const { return declaracao_; }
    void DataModuleCreate() override;

    // ---- Panel ----
    // Published as "npqPowerParam".
    TnpqPowerParam& Painel();
    // Raises ENError naming an unknown alias.
    TnpqParamItem& Param(std::string_view alias) { return Painel().Param(alias); }
    bool TemParam(std::string_view alias) { return Painel().TemParam(alias); }
    // Sets each (alias, text) in order, as typed on the panel; raises EnParam on an unknown alias.
    void AplicarTextos(const std::vector<std::pair<std::string, std::string>>& valores);
    // The checks of a run (ValidarDado) without running it, for a panel that validates before it starts a
    // job.
    void Validar();
    // The panel's saved values, section = class name (see TnpqPowerParam).
    void DisplayParamsSave();
    void DisplayParamsLoad();

    // ---- Slots ----
    std::string PegarVerificaSelecao() const override;
    // The result form's registered class; empty: the standard process form.
    virtual std::string GetFormClass() const;
    // The outcome of ExecutarParalelo; raises the run's error, when it had one.
    virtual void OnProcessarResultadoParalelo(std::exception_ptr erro);
    // Runs the process on the caller's behalf and hands the outcome to OnProcessarResultadoParalelo. Here the
    // run happens right away, on the calling thread.
    virtual void ExecutarParalelo();
    // Erases the class's saved values and puts the items' reset values back.
    virtual void LimparParamsINI();
    // Names of the reports offered on the result; none here.
    virtual std::vector<std::string> PegarRelatorios() const;
    // The run as the screen starts it; Executar here.
    virtual void ExecutarExterno();

    void Executar();

    // ---- Messages, progress, cancel ----
    // The run's own message tree, cleared when a run starts and kept until the next one.
    TnControleMensagem& ControleMensagem() { return mensagens_; }
    TnControleMensagem& GetMsgTreeLista() { return mensagens_; }
    int MsgTree(TipoMensagem tipo, std::string texto, int pai = TnControleMensagem::Raiz);
    // The kind as its number (77 for a heading).
    int MsgTree(int tipo, std::string texto, int pai = TnControleMensagem::Raiz);
    void Msg(TipoMensagem tipo, std::string texto);
    void Msg(int tipo, std::string texto);
    // The run's progress, from Sessao::CriarProgresso; a new one at each run.
    IProgresso& Progresso();
    // May come from another thread; the process stops at its next VerificarCancelamento.
    void Cancelar() { cancelado_.store(true); }
    // Cancelled here or through the progress.
    bool Cancelado() const;
    // Raises EnOperacaoCancelada when cancelled: called by the process between items.
    void VerificarCancelamento() const;
    // Changes the user has not saved yet (the close query asks about them).
    bool pTeveAlteracao() const { return teveAlteracao_; }
    void SetTemAlteracao(bool valor) { teveAlteracao_ = valor; }

    // ---- Named objects ----
    // Adds or replaces by key (ASCII case ignored); the module shares ownership. A null object raises
    // ENError.
    template <class T> void SetObjeto(std::string chave, std::shared_ptr<T> objeto) {
        GuardarObjeto(std::move(chave), std::shared_ptr<void>(std::move(objeto)), typeid(T));
    }
    // Raises ENError when the key is missing or holds another type.
    template <class T> T& GetObjeto(std::string_view chave) const {
        return *static_cast<T*>(AcharObjeto(chave, typeid(T)));
    }
    bool TemObjeto(std::string_view chave) const;
    void RemoverObjeto(std::string_view chave);

    // ---- Results ----
    // A declared result dataset; raises ENError naming an unknown one.
    TnClientDataSet& Resultado(std::string_view nome) const;
    const std::vector<std::unique_ptr<TnClientDataSet>>& Resultados() const { return resultados_; }

    // ---- Actions ----
    // Published as "nActionList". Holds "ActSalvarProcesso" (runs Executar) and "ActCancelarProcesso" (sets
    // the cancel flag); both can be rebound with SetOnExecute.
    TnActionList& ActionList() { return acoes_; }
    TnAction& AddAction(std::unique_ptr<TnAction> acao) { return acoes_.Add(std::move(acao)); }
    TnAction& AddAction(std::string nome, std::string caption, TnAction::Evento onExecute) {
        return acoes_.AddAction(std::move(nome), std::move(caption), std::move(onExecute));
    }
    TnAction* FindAction(std::string_view nome) const { return acoes_.FindAction(nome); }
    bool ExecutarAction(std::string_view nome) { return acoes_.ExecutarAction(nome); }

    // A run over companies takes each company before it works on it, so that two runs of the process never
    // work on one company at once: while another run holds it, raises EExecucaoEmAndamento naming that run
    // (framework/dm/ExecucaoExclusiva.h). What a run took stays held until Executar ends.
    void TomarEmpresaDaExecucao(std::int64_t empresa);
    // The run command stays off (a process that only shows).
    void DesabilitarActionExecutar();
    // Actions a client offers on the current row of a result (a double click runs the one whose shortcut
    // is "Ctrl+Enter"). Raises ENError for an action the process does not have.
    void PublicarAcaoResultado(std::string_view nome);
    const std::vector<std::string>& AcoesResultado() const { return acoesResultado_; }
    // The grid column the user had selected when a result action was asked for (the client that draws the
    // grid sets it before the action runs); empty when none was.
    const std::string& CampoSelecionado() const { return campoSelecionado_; }
    void SetCampoSelecionado(std::string campo) { campoSelecionado_ = std::move(campo); }
    // An action of the process itself (not of a result row) offered beside the panel's run button where the
    // form is drawn by a client (the browser), with its shortcut; it runs on the panel as filled there.
    void PublicarAcaoPainel(std::string_view nome);
    // The same for an action that works on a value the client first lets the user choose in the lookup of
    // the item `alias` (the item's search button): the client writes the choice into the item, then runs it.
    void PublicarAcaoPainel(std::string_view nome, std::string_view alias);
    const std::vector<std::string>& AcoesPainel() const { return acoesPainel_; }
    // The item whose lookup the panel action starts from; empty for an action that starts from none.
    std::string ItemConsultaDaAcao(std::string_view nome) const;

    // A dataset of another module that the panel's own screen edits in place (an entry module's rows under
    // its header), not a run's result: a client shows it under the panel, writes the rows the user typed
    // into it and runs edicao.acaoSalvar; a row the user deletes is deleted from it (its module writes the
    // deletion when it saves). The dataset must outlive the process's use of it.
    struct GradePainel {
        TnClientDataSet* ds = nullptr;
        EdicaoResultado edicao;
        std::vector<CartaoResultado> cartoes;
    };
    void PublicarGradePainel(TnClientDataSet& ds, EdicaoResultado edicao,
                             std::vector<CartaoResultado> cartoes = {});
    // Null when the process publishes none.
    const GradePainel* GradeDoPainel() const { return gradePainel_ ? &*gradePainel_ : nullptr; }
    // Called with true before a client writes its rows into the panel's grid and with false after, before
    // the save action runs: a process that acts on each posted row waits for the save instead.
    virtual void GravandoGradePainel(bool gravando);

protected:
    // Checks the panel: an empty required item raises EnParam on it ("Informe <caption>").
    virtual void ValidarDado();
    virtual void AntesConfigurar();
    virtual void DepoisConfigurar();
    // After a run that ended normally.
    virtual void DepoisExecutareFecharTransacao();
    // The unit's work.
    virtual void ExecutarProcesso();

    // The panel as it is, not configured yet: for hooking its events in a constructor.
    TnpqPowerParam& npqPowerParam() { return painel_; }

    // The class name for messages and saved values: the registered one, else the C++ type's.
    std::string NomeParaMensagens() const;

private:
    struct ObjetoNomeado {
        std::string chave;
        std::shared_ptr<void> objeto;
        std::type_index tipo;
    };

    void Configurar();
    void GuardarObjeto(std::string chave, std::shared_ptr<void> objeto, std::type_index tipo);
    void* AcharObjeto(std::string_view chave, std::type_index tipo) const;

    const DeclaracaoProcesso& declaracao_;
    TnpqPowerParam painel_;
    std::vector<std::unique_ptr<TnClientDataSet>> resultados_;
    TnActionList acoes_;
    std::vector<std::string> acoesResultado_;
    std::vector<std::string> acoesPainel_;
    std::vector<std::pair<std::string, std::string>> consultasAcoesPainel_;
    std::string campoSelecionado_;
    std::optional<GradePainel> gradePainel_;
    TnControleMensagem mensagens_;
    std::unique_ptr<IProgresso> progresso_;
    std::atomic<bool> cancelado_ = false;
    bool teveAlteracao_ = false;
    std::map<std::string, ObjetoNomeado, std::less<>> objetos_;
    bool configurado_ = false;
    std::unique_ptr<ExecucaoExclusiva> execucao_;
};

// The same for the run of a process the session is in (the innermost, when one runs another), for the
// engines a process hands its session to; outside any run there is nothing to hold.
void TomarEmpresaDoProcesso(Sessao& sessao, std::int64_t empresa);

} // namespace fw
