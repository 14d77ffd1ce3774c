#pragma once
// "Aglutinar Transações Contábeis": lists the transactions of one day of the active company in a range, with
// their debit and credit totals; the user marks the ones to merge into a destination transaction while the
// destination's running totals are shown, and saving gives every entry of the marked transactions of that
// day the destination number, only when the destination balances (checked again from the database in the
// saving transaction). The numbers change through the entry writer: an entry of a closed period or outside
// the limited user's window refuses the save, with nothing written. It applies no other-module right.

#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/CartoesCalculados.h"
#include "framework/dm/TnDMPowerParamTab.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace vorn {

class TVornDPAglutinarTransCtb : public fw::TnDMPowerParamTab, public fw::ComCartoesCalculados {
public:
    explicit TVornDPAglutinarTransCtb(fw::Sessao& s);

    fw::TnClientDataSet& Grade() const { return Resultado("nClientDataSet"); }
    fw::TnClientDataSet& TransDest() { return *transDest_; }
    std::int64_t TransDestino() const { return FTransDestino; }
    // Inverts the mark of the current row.
    void InverterMarca();
    // Inverts every row's mark.
    void actMarcarTodasExecute();
    void Gravar() { actGravarExecute(); }
    void Cancelar() { actCancelarExecute(); }
    // Above the grid: "Transação Destino: " with the number and day, then the destination's running totals.
    std::vector<fw::CartaoCalculado> CartoesCalculados(std::string_view nome) const override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;
    void actGravarExecute() override;
    void actCancelarExecute() override;

private:
    void Carregar();
    // The destination's totals: its own entries plus the marked rows.
    void AtualizarTotaisDestino();

    int FCodigoEmpresa = 0;
    fw::Data FDataTrans;
    std::int64_t FTransInicial = 0;
    std::int64_t FTransFinal = 0;
    std::int64_t FTransDestino = 0;
    fw::Decimal debitoDestino_;
    fw::Decimal creditoDestino_;
    std::unique_ptr<fw::TnClientDataSet> transDest_;
    // On while the process itself fills or changes the grid.
    bool FEmOperacao = false;
};

} // namespace vorn
