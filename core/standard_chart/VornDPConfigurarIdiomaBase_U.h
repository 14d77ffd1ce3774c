#pragma once
// The language configuration screen of a chart: one grid row per account and one editable column per
// language, saved into the chart's language table. Changed rows are marked (ALTERADO); Cancel puts the
// loaded texts back; Save writes the changed cells in one transaction and reloads. With "Traduzir Plano"
// the run also fills one language by machine translation: on the screen the grid is filled and saved at
// the end; unattended (a job, the command line) each batch is saved as it arrives.
//
// The variants only name the chart table, the language table and their key and account columns.
//
// The grid is the run's result "nClientDataSet": a browser edits it in place (changed rows marked by
// ALTERADO), saves it with "Gravar", puts the loaded texts back with "Cancelar" and, where the variant
// offers it, translates the selected account into the selected language column.

#include "core/standard_chart/VornConfigurarIdiomaInterfaces_U.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDPConfigurarIdiomaBase : public fw::TnDMPowerParamTab, public IConfigIdiomas {
public:
    // `traduzirContaNaWeb`: whether a browser is offered the translation of the selected account.
    TVornDPConfigurarIdiomaBase(fw::Sessao& s, const fw::DeclaracaoProcesso& declaracao,
                                bool traduzirContaNaWeb = true);

    // IConfigIdiomas
    const std::vector<IdiomaConfigurado>& GetIdiomas() const override { return idiomas_; }
    fw::TnClientDataSet& GetCdsTraducao() override { return Grade(); }
    fw::Conexao& GetConexaoIdiomas() override;
    void MarcarAlteracao(bool alterado) override { SetTemAlteracao(alterado); }
    void GravarTraducao() override;

    // The grid ("nClientDataSet"); its columns are rebuilt on every run.
    fw::TnClientDataSet& Grade() { return Resultado(kResultadoIdiomas); }
    static constexpr const char* kResultadoIdiomas = "nClientDataSet";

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
};

// The panel of a language configuration screen: its chart item, then the three shared ones.
fw::DeclaracaoProcesso DeclaracaoConfigurarIdioma(std::string caption, fw::ItemParam itemChave,
                                                  std::string captionMenu, int ordem, bool separador);

} // namespace vorn
