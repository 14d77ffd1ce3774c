#pragma once
// "Inclusão de Saldos em Demonstrações - Valores IFRS": every line of one statement plan with the IFRS value
// the company states for it in one month, typed in an editable grid ("cdsPlano"). Each edited row gets its
// operation (insert, update or delete) from its value and the value loaded; the save writes the marked rows
// in one transaction and reloads.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <string>

namespace vorn {

// The row operation of the grid-editing screens.
enum class TTipoOperacao { toNenhuma = 0, toInserir = 1, toAtualizar = 2, toDeletar = 3 };

class TVornDPConfigurarValoresIFRS : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPConfigurarValoresIFRS(fw::Sessao& s);

    fw::TnClientDataSet& Grade() const { return Resultado("cdsPlano"); }
    // Save and Cancel, as the screen's commands run them.
    void Gravar() { actGravarExecute(); }
    void Cancelar() { actCancelarExecute(); }
    // The lookup condition of the plan item: the plans the company's configuration names ("" without one).
    std::string FiltroPlanosEmpresa();

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void Carregar();
    void GravarLinha(TTipoOperacao operacao);

    int empresa_ = 0;
    int plano_ = 0;
    // On while the process itself fills the grid.
    bool manutencao_ = false;
};

// The operation of a row from its value and the value loaded (empty: no stored row): an equal text is none,
// no stored row an insert (0 and negatives too), a value other than 0 an update, else a delete.
TTipoOperacao OperacaoValorIFRS(const fw::Variant& valor, const fw::Variant& original);

} // namespace vorn
