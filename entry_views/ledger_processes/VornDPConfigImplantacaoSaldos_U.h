#pragma once
// Opening balances of a company's balance-sheet accounts typed on two account trees, assets (classifications
// "1.") and liabilities ("2."), for one establishment, currency and entry type. A load fills the trees
// "MTEhAtivo" and "MTEhPassivo" (ID and IDPARENT link each row to the synthetic account above it; synthetic
// rows carry the totals of the accounts below them). Posting an analytic row marks what changed in ALTERADO
// (1 insert, 2 update, 3 delete; 4 a corporate or fiscal view showing the normal value, for an account
// without a row of its own); a post that changes neither value nor nature marks nothing. Synthetic rows
// cannot be edited. The save writes every marked row of both trees in one transaction, reading the table
// first: a value of 0 deletes the account's rows of the entry type, any other value updates the account's
// row or inserts one. Then the trees are loaded again.
//
// With "LS" or "LF" the trees show the normal rows plus those of the type chosen.
//
// The panel: the establishment follows the active one and the balance date follows the company (the day
// before its fiscal year); neither is typed. Tool actions: "Salvar configurações" (F4), "Pesquisar" (Ctrl+F3)
// and "Pesquisar próxima" (F3), which search the visible fields of the tree whose grid has the focus.
//
// In a browser each tree is an editable grid: only the nature and the value take typing (the load's fields
// are read-only), its save is "Salvar configurações", and its search runs on the tree it is asked from.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDPConfigImplantacaoSaldos : public fw::TnDMPowerParam {
public:
    explicit TVornDPConfigImplantacaoSaldos(fw::Sessao& sessao);

    std::string PegarVerificaSelecao() const override;
    // When the active company or establishment is not the panel's, asks about the changes not saved, then
    // puts the active ones on the panel (and stores the panel's values when its form is open). The trees are
    // not read again: they keep what was loaded until the next run.
    void Refresh() override;
    fw::TnClientDataSet& Ativo() const { return Resultado("MTEhAtivo"); }
    fw::TnClientDataSet& Passivo() const { return Resultado("MTEhPassivo"); }
    // The save ("Salvar configurações").
    void Salvarconfiguraes1Click();
    // With changes not saved, asks whether to save them; "Sim" saves.
    void VerificarAlteracaoPendente();
    // The day before the company's fiscal year; today when it has none.
    static fw::Data DataSaldoPadrao(fw::Conexao& con, int empresa);
    // The grid that has the focus, named by its tree ("MTEhAtivo", "MTEhPassivo"): the one a search runs on.
    void SetGradeFoco(std::string arvore) { gradeFoco_ = std::move(arvore); }
    // Asks for a text and moves the focused tree to the first row whose visible fields hold it.
    void Pesquisar();
    // Goes on with the last text after the current row; without one, as Pesquisar.
    void PesquisarProxima();

protected:
    void DepoisConfigurar() override;
    void ExecutarProcesso() override;

private:
    void Carregar();
    void TotalizarContasTitulos(fw::TnClientDataSet& arvore, const std::string& prefixo);
    void LigarRegras(fw::TnClientDataSet& arvore, bool ativo);
    void Gravar(fw::TnClientDataSet& arvore);
    void ParamAlterado(fw::TnpqParamItem& item);
    void CriarAcoes();
    // From the current row on; on a miss the tree goes to its first row and the user is told.
    void ProcurarTexto(fw::TnClientDataSet& arvore);

    int empresa_ = 0;
    int estab_ = 0;
    int moeda_ = 0;
    fw::Data dataSaldo_;
    std::string tipoLancamento_;
    // Value and nature of the row as its edit began, per tree.
    fw::Decimal oldSaldoAtivo_;
    int oldNaturezaAtivo_ = 0;
    fw::Decimal oldSaldoPassivo_;
    int oldNaturezaPassivo_ = 0;
    std::string gradeFoco_;
    std::string ultPesquisa_;
    // The tree of the running search (one of the two results).
    fw::TnClientDataSet* arvorePesquisa_ = nullptr;
};

} // namespace vorn
