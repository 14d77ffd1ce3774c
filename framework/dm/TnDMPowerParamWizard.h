#pragma once
// A wizard: a sequence of steps, each the full module of a registered class (a maintenance screen or a
// process), shown one at a time. The unit names the steps in CriarListaDM:
//
//   void CriarListaDM() override {
//       TnDMPowerParamWizard::CriarListaDM();
//       AddDP("TVornDPImportacaoECDParams", "Configurar Importação da ECD", true);
//       AddDM("TVornDMPlanoGrupoEmpresaCfg", "Plano de Contas", false, true);
//   }
//
// On DataModuleCreate the wizard creates every step by class name (owned by the wizard), hands the steps
// that implement IWizardItem its control (shared parameters and datasets, and the request to move on) and
// shows the first step. Avancar runs the active step's DoNextItem, hides it and shows the next; an error
// in either keeps the wizard where it was.

#include "framework/dm/ControleWizardAvulso.h"
#include "framework/dm/IWizard.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

struct PassoWizard {
    std::string classe;
    std::string caption;
    // AddDP: a process; AddDM: a maintenance screen.
    bool processo = false;
    // AddDM: the screen only shows its rows; the screen opens its rows when the step is shown.
    bool somenteLeitura = false;
    bool abrirAoMostrar = true;
    // AddDP: the step shows its parameter panel.
    bool exibirParametros = true;
    TnDM* modulo = nullptr;
};

class TnDMPowerParamWizard : public TnDMPowerParam, public IWizardControl {
public:
    TnDMPowerParamWizard(Sessao& sessao, const DeclaracaoProcesso& declaracao);
    ~TnDMPowerParamWizard() override;

    void DataModuleCreate() override;
    // Ends the steps, the last first.
    void DataModuleDestroy() override;

    // Asked before the wizard is closed: false keeps it open (the user chose to stay).
    virtual bool PodeFechar() { return true; }

    // The title shown above the steps; the panel's caption here.
    virtual std::string GetTituloWizard() const;

    // Builds and shows the steps (DataModuleCreate does it; a wizard not created by name calls it). Once.
    void Iniciar();
    const std::vector<PassoWizard>& Passos() const { return passos_; }
    std::size_t IndiceAtivo() const { return ativo_; }
    // Raises ENError when the wizard has no steps.
    const PassoWizard& Ativo() const;
    // Returns whether another step was shown: at the last step only DoNextItem runs.
    bool Avancar();
    // Back to the previous step without DoNextItem; false at the first step.
    bool Voltar();

    // ---- IWizardControl ----
    std::string GetParametro(std::string_view chave) const override;
    void SetParametro(std::string_view chave, std::string valor) override;
    bool TemParametro(std::string_view chave) const override;
    void RemoverParametro(std::string_view chave) override;
    void SetDataSet(std::string_view nome, std::shared_ptr<TnClientDataSet> ds) override;
    std::shared_ptr<TnClientDataSet> GetDataSet(std::string_view nome) const override;
    // Avancar; a request made while the wizard is already moving (from a DoNextItem) is ignored.
    void ProximoPasso() override;

protected:
    // Names the steps with AddDM and AddDP; none here.
    virtual void CriarListaDM();
    void AddDM(std::string classe, std::string caption, bool somenteLeitura = false,
               bool abrirAoMostrar = true);
    void AddDP(std::string classe, std::string caption, bool exibirParametros = true);

private:
    void Mostrar(std::size_t indice);
    void Esconder(std::size_t indice);
    void Encerrar() noexcept;
    static IWizardItem* ItemDe(const PassoWizard& passo);

    std::vector<PassoWizard> passos_;
    std::vector<PtrDM> modulos_;
    std::size_t ativo_ = 0;
    bool iniciado_ = false;
    bool navegando_ = false;
    // What the steps share.
    ControleWizardAvulso partilhado_;
};

} // namespace fw
