#pragma once
// How many journal entries of one company in a date range there are per establishment, how many carry a
// debit and a credit account, the sums of their debit and credit sides, their difference and total, with a
// totals row: whether a chosen set of entries balances. Counted and summed by the database.

#include "framework/dm/TnDMPowerParamGrid.h"

#include <string>

namespace vorn {

class TVornDPConsultaConjLcto : public fw::TnDMPowerParamGrid {
public:
    explicit TVornDPConsultaConjLcto(fw::Sessao& s);

    std::string PegarVerificaSelecao() const override;

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    bool ConsultaZeramento();

    int codigoEmpresa_ = 0;
    int codigoMoeda_ = 0;
    bool gerarSaldoMoedaFuncional_ = false;
};

} // namespace vorn
