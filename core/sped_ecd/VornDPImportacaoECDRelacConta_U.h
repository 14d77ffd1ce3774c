#pragma once
// Second step of the ECD import wizard ("Relacionar Plano de Contas"): one row per account of the file with
// the company account it is related to. The user relates by hand, has relations suggested by description,
// copies a relation to the sibling accounts, saves or discards. Moving on stores the relations, refuses
// while an analytic account of the file is unrelated and writes the rows back for the last step. Run alone
// (`vorn run`) it does the same on the import `pNumeroImportacao` names.

#include "framework/dm/IWizard.h"
#include "framework/dm/TnDMPowerParam.h"

#include <map>
#include <string>

namespace vorn::ecd {

class TVornDPImportacaoECDRelacConta : public fw::TnDMPowerParam, public fw::IWizardItem {
public:
    std::string GetFormClass() const override;
    explicit TVornDPImportacaoECDRelacConta(fw::Sessao& s);

    void SetControl(fw::IWizardControl* controle) override;
    void Show() override { Carregar(); }
    // Asks about changes not stored: "Sim" stores them, "Não" leaves them, "Cancelar" stays (EAbort).
    void Hide() override;
    void DoNextItem() override;

    fw::TnClientDataSet& Relacionamento() const;
    // Stores the relations without checking them (the wizard's close question).
    void GravarAlteracaoPendente();
    bool TemAlteracaoPendente();
    // The grid from the stored relation rows, with the relations stored before.
    void Carregar();
    // Analytic rows without relation take the company's analytic account of the same description.
    void SugerirRelacionamento();
    // The current analytic row's relation (or its absence) to its siblings without one.
    void ReplicarParaContasIrmas();
    void Salvar();
    void Descartar();

protected:
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    void LigarEventos(bool ligar);
    void AvisosDaCarga();

    fw::IWizardControl* FWizardControl = nullptr;
};

} // namespace vorn::ecd
