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
    explicit TVornDPAjustarApelidoPlanoEspec(fw::Sessao& sessao);

    fw::TnClientDataSet& Contas() const { return Resultado("nClientDataSet"); }
    fw::TnClientDataSet& Detalhe() const { return Resultado("nClientDataSetDet"); }
    PlanoAnteriorI157& Plano() { return plano_; }

    // The configuration file, a path inside the data folder.
    void SalvarConfiguracoes(const std::string& caminho);
    void AbrirConfiguracoes(const std::string& caminho);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void CriarAcoes();
    ParametrosI157 LerParametros();
    void PreencherContas();
    void PreencherDetalhe();
    // The grid's rows back into the plan, in grid order.
    void LerDetalhe();
    void DetalheDepoisPost();

    PlanoAnteriorI157 plano_;
    bool carregando_ = false;
};

} // namespace vorn::ecd
