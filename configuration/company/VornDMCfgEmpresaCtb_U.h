#pragma once
// Maintenance screen of the company accounting configuration (CFGEMPRESACTB, one row per company): the
// standard chart the company follows, its fiscal year, the user posting window, the entry-screen options,
// cost centres and how the chart is written to files. Rows are edited, never deleted. After a save the
// accounting configuration caches of every session forget the companies saved.

#include "framework/dm/TnDMClientDataSet.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace vorn {

// The screen's declaration; the web variant leaves the enabling of the company, chart and fiscal-year fields
// to the web client's flags and proposes no dates.
fw::DeclaracaoTela DeclaracaoCfgEmpresaCtb(bool web);

class TVornDMCfgEmpresaCtb : public fw::TnDMClientDataSet {
public:
    // The web session takes the web variant of the declaration.
    TVornDMCfgEmpresaCtb(fw::Sessao& s, const fw::DeclaracaoTela& d);

    void Refresh() override;

    // The current row's company already has accounts (PLANOESPEC) / journal entries (LCTOCTB); read again
    // only when the company of the current row changes.
    bool TemPlanoEspec();
    bool TemLctoCtb();

    // {"usaNurex": true, "temPlanoEspec", "temFormaGeracao"} for the web client: whether the company has
    // accounts and already has its configuration row; both false for code 0 or less.
    nlohmann::json HabilitarCamposAjax(int codigoEmpresa) const;

protected:
    // A screen of its own over the same row: the declaration the session's mode takes.
    TVornDMCfgEmpresaCtb(fw::Sessao& s, const fw::DeclaracaoTela& desktop, const fw::DeclaracaoTela& web);

    // A delete is always refused: here with "Operação cancelada".
    virtual void RecusarExclusao();
    // Whether a new row gets the current calendar year as its fiscal year.
    virtual bool ProporDatasExercicio() const { return true; }

    void DepoisConfigurar() override;
    void ValidarDado() override;
    void SincroCopiarDados(const fw::Alteracao& alteracao) override;
    void LimparChaveConfig() override;

private:
    void CarregarFlags();
    void AtualizarAcoes();
    void ProporExercicio();
    void PosicionarNaEmpresaGlobal();
    void LigarErroAplicacao();

    std::optional<std::string> empresaFlags_;
    bool temPlanoEspec_ = false;
    bool temLctoCtb_ = false;
    // Companies written by the save in progress, told to the caches once it commits.
    std::set<int> alteradas_;
};

} // namespace vorn
