#pragma once
// All translations of each Portuguese term side by side, one column per language ("IDIOMA" + code), edited
// in a grid and saved together in one transaction. Only the rows posted since the last load (ALTERADO = 1)
// are written; a language cell left blank deletes that term's translation in that language.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

struct IdiomaCarregado {
    int codigo = 0;
    std::string descricao;
};

class TVornDPConfigurarIdiomaSintaxeOrtografica : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPConfigurarIdiomaSintaxeOrtografica(fw::Sessao& s);

    // The languages being edited, as the database returns them. Raises ENError when there is none.
    void CarregarIdiomas();
    const std::vector<IdiomaCarregado>& Idiomas() const { return idiomas_; }
    // Rebuilds the grid's dataset: ALTERADO (hidden), TERMOORIGINAL and one column per loaded language.
    void CriarCampos();
    // One grid row per term that has a translation in a loaded language, with all its loaded translations.
    void CarregarDados();
    // The grid's dataset ("nClientDataSet"); rebuilt on every run.
    fw::TnClientDataSet& Grade() { return *grade_; }

    // Asks the translator for the current row's term and writes the answer into `colunaSelecionada` when
    // it is a language column; any other column is left as it is.
    void actTraduzirTermoOriginal(std::string_view colunaSelecionada);

    // Save and Cancel, as the screen's commands run them.
    void Gravar() { actGravarExecute(); }
    void Cancelar() { actCancelarExecute(); }

protected:
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void GravarTermo();
    void MarcarAlterado(fw::TnClientDataSet& ds);

    std::vector<IdiomaCarregado> idiomas_;
    std::unique_ptr<fw::TnClientDataSet> grade_;
};

// The grid column of a language.
std::string CampoIdioma(int codigoIdioma);

} // namespace vorn
