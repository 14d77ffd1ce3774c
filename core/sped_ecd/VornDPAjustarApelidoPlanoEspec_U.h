#pragma once
// "ECD - Manutenção de Dados do Plano de Contas Anterior (I157)": the company chart with each account's
// opening balance of the competence month (nClientDataSet) and, under each account, its previous-chart rows
// (nClientDataSetDet), stored, typed or proposed from an older ECD file. The work is PlanoAnteriorI157's;
// this process shows it and hands the user's edits back to it.

#include "core/sped_ecd/PlanoAnteriorI157.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <filesystem>
#include <optional>

namespace vorn::ecd {

class TVornDPAjustarApelidoPlanoEspec : public fw::TnDMPowerParamTab {
public:
    std::string GetFormClass() const override;
    explicit TVornDPAjustarApelidoPlanoEspec(fw::Sessao& sessao);
    ~TVornDPAjustarApelidoPlanoEspec() override;

    fw::TnClientDataSet& Contas() const { return Resultado("nClientDataSet"); }
    fw::TnClientDataSet& Detalhe() const { return Resultado("nClientDataSetDet"); }
    PlanoAnteriorI157& Plano() { return plano_; }

    // The configuration file, a path inside the data folder.
    void SalvarConfiguracoes(const std::string& caminho);
    // Asks a month and deletes its rows; reloads when the screen was loaded.
    void ExcluirReferenciamentosEmLote();
    // Asks a month and loads it.
    void CarregarSaldoInicial();
    void AbrirConfiguracoes(const std::string& caminho);

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CriarAcoes();
    std::optional<fw::Data> PerguntarCompetencia(const std::string& finalidade);
    ParametrosI157 LerParametros();
    void PreencherContas();
    void PreencherDetalhe();
    // The grid's rows back into the plan, in grid order.
    void LerDetalhe();
    // The grid's current row; `sequencia` for a row without a number.
    static LinhaI157 LinhaDaGrade(fw::TnClientDataSet& ds, int sequencia);
    void DetalheDepoisPost();

    PlanoAnteriorI157 plano_;
    bool carregando_ = false;
    bool dadosCarregados_ = false;
    // The working table's rows this screen wrote (browser only), removed when it closes.
    std::optional<ParametrosI157> tabelaTemporaria_;
};

} // namespace vorn::ecd
