#pragma once
// Balances in another currency for establishments without a functional currency: the national amounts read
// per account, establishment and day, so that the generator converts each day at its rate, and the opening
// balances typed per currency. The period queries are the national ones, always per day.

#include "entries/managerial_balances/VornRepositorioSaldoCtb_U.h"

namespace vorn {

class TVornRepositorioSaldoCtbMoeda : public TVornRepositorioSaldoCtb {
public:
    using TVornRepositorioSaldoCtb::TVornRepositorioSaldoCtb;

    // Opening balances of every currency: CODIGOESTAB, CODIGOMOEDA, CONTACTB, DATASALDO, NATUREZASALDO,
    // VALORSALDO, ordered by establishment, currency and account.
    std::unique_ptr<fw::TnClientDataSet> CriarMovImpSaldoCtb(const TnParansSaldoCtb& p) const;

protected:
    std::string GetSqlSaldoCtbAnteriorOri(const TnParansSaldoCtb& p, bool considerarOrigem) const override;
    std::string GetSqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const override;
    void ReduzirLctoCtbAnteriorOri(fw::TnClientDataSet& ds, const TnParansSaldoCtb& p) override;
    // Every day is converted at its own rate.
    bool PorDia(const TnParansSaldoCtb&) const override { return true; }
    bool LerMesesInteiros(const TnParansSaldoCtb&) const override { return false; }
    bool LeSaldoMensalHist() const override { return false; }
};

} // namespace vorn
