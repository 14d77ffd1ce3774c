#pragma once
// The activity lines of one entry side (LCTOATIVDIFERENC), opened by the entry screens on the side they
// detail: the lines typed here are checked against the activity's period, the totals show what is left of
// the entry's value, the automatic split can be redone, and closing with a difference asks first.

#include "entries/managerial_balances/VornServicoAtividade_U.h"
#include "framework/base/Decimal.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnpqPowerParam.h"

namespace vorn {

class TVornDMLctoAtivDiferenc : public fw::TnDMClientDataSet {
public:
    TVornDMLctoAtivDiferenc(fw::Sessao& s, const fw::DeclaracaoTela& d);

    // Points the screen at the side and shows its lines.
    void AtualizarFiltroChaveLctoCtb(const TInfoLctoCtb& info);
    const TInfoLctoCtb& InfoLctoCtb() const { return info_; }

    // The total of the visible lines (not while importing).
    void CalcularTotais();
    // Header: the side (MostrarParams) and the totals, recomputed (MostrarTotais).
    void MostrarParams();
    void MostrarTotais();
    fw::TnpqPowerParam& Painel() { return painel_; }
    // Entering an empty value proposes what the lines leave of the entry's value.
    void EntrarValorLctoAtiv();
    fw::Decimal ValorLctoAtiv() const { return valorLctoAtiv_; }
    // What the lines leave of the entry's value.
    fw::Decimal Diferenca() const { return fw::RoundValor(info_.ValorLcto - valorLctoAtiv_, 2); }

    // Deletes the side's automatic lines and generates them again.
    void RefazLctoAtivAuto();
    // On the desktop, when the lines differ from the entry's value, asks whether to close anyway.
    bool PodeFechar();

    void Refresh() override;
    // The activity lookup offers the activities of the side's distribution in force on its date.
    std::vector<fw::Variant> ValoresConsultaCampo(std::string_view campo) override;

protected:
    void DepoisConfigurar() override;
    void ValidarDado() override;

private:
    void ValidarAtividade();

    TInfoLctoCtb info_;
    fw::Decimal valorLctoAtiv_;
    fw::TnpqPowerParam painel_;
};

} // namespace vorn
