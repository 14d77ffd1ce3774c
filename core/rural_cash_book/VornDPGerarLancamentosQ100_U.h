#pragma once
// "Gerar Lançamentos Q100": lists a company's journal entries of a period with the Q100 data they already
// have, suggests the participant where none is stored, and writes the rows the user marked and completed
// (insert or update, never delete). The grid is the run's result "cdsQ100", edited in place.

#include "core/rural_cash_book/GerarLancamentosQ100Dados.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDPGerarLancamentosQ100 : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPGerarLancamentosQ100(fw::Sessao& s);

    static constexpr const char* kResultado = "cdsQ100";
    fw::TnClientDataSet& Grade() { return Resultado(kResultado); }
    std::string GetFormClass() const override { return "TVornFPGerarLancamentosQ100"; }

    // Marks or unmarks the rows the grid shows (its filter applies).
    void MarcarTodos(bool valor);
    // Writes the marked, complete rows; the incomplete ones are told and skipped. Failures go to the message
    // tree and nothing is written; a save reloads the grid.
    void SalvarLancamentosQ100();
    // Copies the current row's Q100 fields to every row the grid shows; an empty field is copied empty.
    void ReplicarParaTodos();
    // Copies one column of the current row to every row the grid shows; another column is refused.
    void AplicarConfiguracaoColuna(std::string_view coluna);
    // Opens the current row's journal entry (nothing for a row without key); on the desktop, asks afterwards
    // whether to list the entries again ("Sim" reloads, "Não" keeps the grid and its edits).
    void AbrirCadastroLCTOCTB();
    // The captions of the Q100 items the current row lacks.
    std::vector<std::string> CamposNaoPreenchidos();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    TParamGerarQ100 CarregarParametros();
    ListaDadosQ100 Recarregar();
    void PreencherGrade(const ListaDadosQ100& dados);
    ListaDadosQ100 MontarListaGravar();
    void ReplicarDados(const std::vector<std::string>& campos);

    bool preenchendo_ = false;
};

} // namespace vorn
