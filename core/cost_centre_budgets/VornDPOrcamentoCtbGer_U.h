#pragma once
// The budget month grid: for one establishment, currency, budget type and year, one row per account with the
// accounting budget of each month (CDSLctoCtb) and one row per account and cost centre with the managerial
// budget (CDSLctoGer). Running it loads the grid; the save writes what the user changed, on the screen and in
// the browser alike.

#include "core/cost_centre_budgets/GradeOrcamento.h"
#include "framework/base/Data.h"
#include "framework/dm/TnDMPowerParam.h"

#include <optional>
#include <vector>

namespace vorn {

class TVornDPOrcamentoCtbGer : public fw::TnDMPowerParam {
public:
    explicit TVornDPOrcamentoCtbGer(fw::Sessao& sessao);

    std::string GetFormClass() const override;

    // The save of the account and cost-centre grids, after "Deseja Salvar as Alterações?"; a "Não" keeps
    // the edits on the screen. On success the grid is loaded again.
    void ActGravarExecute();
    // Drops every edit and loads the grid again.
    void ActCancelarExecute();
    // The browser's saves: a "Não" loads the stored values again.
    void SalvarCloud();
    // Sets `valor` in the months from `inicio` to `fim` of the current account row (kind 1) or of the current
    // cost-centre row (kind 2); both months within the grid's year.
    void PreencherMeses(int tipoLancamento, fw::Data inicio, fw::Data fim, const fw::Decimal& valor);
    // The grid's year (a date inside it), as the fill dialog checks it.
    fw::Data DataCompetencia() const { return dataCompet_; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void DepoisConfigurar() override;

private:
    ChaveOrcamento chave_;
    fw::Data dataCompet_;
    std::optional<GradeOrcamento> grade_;
    // The values each account row shows now (synthetic rows their totals).
    std::vector<ValoresMesOrcamento> mostrados_;
    bool estaEmEdicao_ = false;

    void Carregar();
    void PreencherContas();
    void PreencherCentros();
    void Totalizar(int mes);
    void ContaPostada(fw::TnClientDataSet& ds);
    void MarcarAlteracao();
    void Gravar();
    std::vector<ContaOrcamento> ContasDaGrade();
    std::vector<CentroOrcamento> CentrosDaGrade();
    void AbrirPreenchimento(int tipoLancamento);
};

} // namespace vorn
