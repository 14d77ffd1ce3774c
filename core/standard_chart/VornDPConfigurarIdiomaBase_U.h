#pragma once
// The language configuration screen of a chart: one grid row per account and one editable column per
// language, saved into the chart's language table. Changed rows are marked (ALTERADO); Cancel puts the
// loaded texts back; Save writes the changed cells in one transaction and reloads. With "Traduzir Plano"
// the run also fills one language by machine translation: on the screen the grid is filled and saved at
// the end; unattended (a job, the command line) each batch is saved as it arrives.
//
// The variants only name the chart table, the language table and their key and account columns.

#include "core/standard_chart/VornConfigurarIdiomaInterfaces_U.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDPConfigurarIdiomaBase : public fw::TnDMPowerParamTab, public IConfigIdiomas {
public:
    TVornDPConfigurarIdiomaBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao);

    // IConfigIdiomas
    const std::vector<IdiomaConfigurado>& GetIdiomas() const override { return idiomas_; }
    fw::TnClientDataSet& GetCdsTraducao() override { return *grade_; }
    fw::Conexao& GetConexaoIdiomas() override;
    void MarcarAlteracao(bool alterado) override { SetTemAlteracao(alterado); }
    void GravarTraducao() override;

    // The grid ("nClientDataSet"); rebuilt on every run.
    fw::TnClientDataSet& Grade() { return *grade_; }

    // Translates the current account into the language column the user selected.
    void nActTraduzirContaExecute(std::string_view colunaSelecionada);

    // Save and Cancel, as the screen's commands run them.
    void Gravar() { actGravarExecute(); }
    void CancelarEdicao() { actCancelarExecute(); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void TraduzirPlanoSolicitado();
    void ConectarMarcacao();

    std::vector<IdiomaConfigurado> idiomas_;
    std::unique_ptr<fw::TnClientDataSet> grade_;
};

// The panel of a language configuration screen: its chart item, then the three shared ones.
fw::DeclaracaoProcesso DeclaracaoConfigurarIdioma(std::string caption, fw::ItemParam itemChave,
                                                  std::string captionMenu, int ordem, bool separador);

} // namespace vorn
