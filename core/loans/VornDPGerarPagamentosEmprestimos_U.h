#pragma once
// "Pagamentos": lists the installments of the selected company and establishment due in a period with the
// totals of their payments and the loan balance after each, and from the selected rows ("GRAVAR") pays them
// off, posts their entries or provisions, reverses their payments and deletes their entries. The work is done
// by the loan services; the list is read again after every action.

#include "core/loans/ParcelaSelecionada.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"

#include <functional>
#include <vector>

namespace vorn {

class TVornDPGerarPagamentosEmprestimos : public fw::TnDMPowerParam {
public:
    explicit TVornDPGerarPagamentosEmprestimos(fw::Sessao& s);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }
    // The grid's actions, as the screen's buttons run them.
    void QuitarParcelas();
    void GerarLancamentos();
    void ExcluirPagamentos();
    void ExcluirLctoPagamento();
    void ExcluirLctoProvisao();
    std::string GetFormClass() const override { return "TVornFPGerarPagamentosEmprestimos"; }

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    // The marked rows; with `linhas`, also each one's row number in the list.
    std::vector<ParcelaSelecionada> Selecionadas(std::vector<int>* linhas = nullptr);
    void Carregar();
    // Runs an action over the selection and lists again, keeping the cursor where it was.
    void Acao(const std::function<void(const std::vector<ParcelaSelecionada>&)>& trabalho);
};

} // namespace vorn
