#pragma once
// Maintenance screen of a company's IFRS option (OPCAOIFRS, one row per company), with its adoption models
// and its fiscal-year periods as details. Saving a new option opens the company's first fiscal-year period
// at the option date; every saved change makes the sessions read the company's option again.

#include "configuration/company/TelasOpcoes.h"
#include "framework/dm/TnDMClientDataSet.h"

namespace vorn {

class TVornDMOpcaoIFRS : public fw::TnDMClientDataSet {
public:
    TVornDMOpcaoIFRS(fw::Sessao& s, const fw::DeclaracaoTela& d);

    void DataModuleCreate() override;
    // Refreshes, then tells the sessions and the open fiscal-year screens about the options saved.
    void Refresh() override;

protected:
    // Declares the fiscal-year periods of the company as a detail.
    virtual void CriarStatusExecSocial();

    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void SincroDeletar(const fw::Alteracao& alteracao) override;

private:
    void AtualizarAcoes();
    void ChecarMovimentoIFRS();
    void AbrirPrimeiroPeriodo(const fw::Alteracao& alteracao);
    void EmpresaAlterada(const fw::Alteracao& alteracao);

    EmpresasAlteradas alteradas_;
};

} // namespace vorn
