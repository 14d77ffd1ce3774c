#pragma once
// "Lançamentos Contábeis - Analítico": one accounting transaction (the LCTOCTB rows of one TRANSCTB) as a
// grid under a header of the values the rows share. The grid is the dataset of a private journal-entry
// module in analytic mode, which validates and numbers every row; the screen copies the header into each
// row, keeps the debit and credit totals, saves the whole transaction as soon as it balances (entries and
// their managerial lines in one database transaction) and walks from transaction to transaction. The entry
// module opens it on one transaction through ITransactionView.

#include "entries/journal/ITransactionView_U.h"
#include "framework/base/Decimal.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnFrmMenu.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class TVornDMLctoCtb;

enum class TEstadoProcesso { teBrowse, teEdit, teNovo };

class TVornDPLctoCtbAnalitico : public fw::TnDMPowerParam, public ITransactionView {
public:
    explicit TVornDPLctoCtbAnalitico(fw::Sessao& sessao);
    ~TVornDPLctoCtbAnalitico() override;

    void DataModuleDestroy() override;
    void GravandoGradePainel(bool gravando) override;
    // Reloads the transaction shown.
    void Refresh() override;
    std::string GetFormClass() const override;

    // Keeps the screen on one transaction: its number fixed, no new transaction.
    void PrepareTransaction(int transacao) override;
    // The same, and shows the screen modally.
    void ShowTransaction(int transacao) override;
    // Loads the transaction named by pTransCtb into the grid.
    void CarregarTransacao();

    // ---- Actions ----
    void ActionNovoExecute();
    // Saves the transaction when it has no difference: the entries and the managerial lines are written in
    // one database transaction or not at all; a failure is raised and the grid keeps every row.
    void ActionSalvarExecute();
    void ActionCancelarExecute();
    void ActionDeleteRegLctoExecute();
    // Asks, then deletes every row of the transaction and saves.
    void ActionExcluirExecute();
    void ActionRefreshExecute();
    // The main menu's automatic entries: the only one runs, among several the user chooses.
    void ActionLctoAutoExecute();
    // Loads the transaction the client wrote into pTransCtb from the item's lookup.
    void ActionPesquisaExecute();
    void ActionNextTransactionExecute();
    void ActionPriorTransactionExecute();
    void ActionFirstTransactionExecute();
    void ActionLastTransactionExecute();

    // ---- State ----
    TEstadoProcesso Estado() const { return FEstado; }
    bool PossuiDiferenca() const { return FPossuiDiferenca; }
    const fw::Decimal& TotalDebito() const { return FDebito; }
    const fw::Decimal& TotalCredito() const { return FCredito; }
    // The private journal-entry module whose dataset is the grid.
    TVornDMLctoCtb& DMLctoCtb();

protected:
    void DepoisConfigurar() override;

private:
    void PublicarNoPainel();
    void ConfigurarLctoAuto();
    // The Q100 record of the current row, a saved entry, for its company and key only.
    void MostrarRegistroQ100();
    void SetEstado(TEstadoProcesso estado);
    void Totalizar();
    void CopiarCabecalho();
    // A header item written into every row (the date as a date, the others as text).
    void GravarNasLinhas(const char* campo, const std::string& texto, bool comoData);
    void SairParam(fw::TnpqParamItem& item);
    void MoverTransacao(int passo);
    void IrParaTransacao(bool primeira);
    void CalcularHistorico(fw::TnClientDataSet& ds);
    int CodigoEmpresa();

    fw::PtrDM FDMLctoCtbPtr;
    TVornDMLctoCtb* FDMLctoCtb = nullptr;
    fw::PtrDM FDMConsulta;
    TEstadoProcesso FEstado = TEstadoProcesso::teBrowse;
    std::int64_t FTransacaoAtual = 0;
    bool FPossuiDiferenca = false;
    bool FEhExclusao = false;
    bool FSalvando = false;
    fw::Decimal FDebito;
    fw::Decimal FCredito;
    // Caption and action of each item of the main menu's automatic entries.
    std::vector<fw::AcaoSobMenu> FItensLctoAuto;
};

} // namespace vorn
