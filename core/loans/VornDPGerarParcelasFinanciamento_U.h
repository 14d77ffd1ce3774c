#pragma once
// "Parcelas": generates, shows and saves the installment plan of one contract or of one renegotiation of it.
// The grid ("nClientDataSet") lets the user change due dates, charges, insurance and IOF; the plan service
// decides what is inserted or updated and refuses a change to a paid installment.

#include "core/loans/ParcelaEmprestimo.h"
#include "core/loans/ServicoPlanoEmprestimo.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <optional>
#include <vector>

namespace vorn {

class TVornDPGerarParcelasFinanciamento : public fw::TnDMPowerParamTab {
public:
    explicit TVornDPGerarParcelasFinanciamento(fw::Sessao& s);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }
    void Gravar() { actGravarExecute(); }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    ChavePlanoEmprestimo Chave();
    bool Renegociar();
    void Carregar();
    void PreencherGrade(const std::vector<ParcelaEmprestimo>& plano);
    std::vector<ParcelaEmprestimo> LerGrade();

    bool manutencao_ = false;
    // The contract's (or renegotiation's) fields the grid was made from, read when it was loaded; none while
    // the grid holds no complete load.
    std::optional<DadosPlanoEmprestimo> origem_;
};

} // namespace vorn
