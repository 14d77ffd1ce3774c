#pragma once
// Balances in the national currency: the previous balance from the monthly stored balances plus the days of
// the month before DataInicial, the period from the daily stored balances; with a history filter the
// per-history monthly balances and the entries instead. The origin filter subtracts the entries of the
// listed origins.
//
// Without a date grouping the period comes totalled per account [and establishment], without DATASALDO:
// the generator needs no days then, and a year of days is far more rows than accounts. Unless days are
// wanted, the months the period covers whole are read from the monthly balances (which hold the sums of
// the days) and only the days of the partial months at either end from the daily ones.

#include "entries/managerial_balances/VornRepositorioSaldoCtbBase_U.h"

namespace vorn {

class TVornRepositorioSaldoCtb : public TVornRepositorioSaldoCtbBase {
public:
    enum class ComData { Nao, Sim };
    enum class ComClassif { Nao, Sim };

    using TVornRepositorioSaldoCtbBase::TVornRepositorioSaldoCtbBase;

    // Both regroup the company's monthly balances first where the per-row path left months behind; with a
    // history filter, the previous balance rebuilds the per-history balances first when they are marked.
    std::unique_ptr<fw::TnClientDataSet> CriarMovSaldoCtbAnterior(const TnParansSaldoCtb& p) override;
    std::unique_ptr<fw::TnClientDataSet> CriarMovSaldoCtbAtual(const TnParansSaldoCtb& p) override;

    // The entries from the first day of the month of DataInicial to the day before it, as the two legs
    // (debit, credit) joined by "union all", without an outer total.
    std::string GetSqlLctoCtbAnterior(const TnParansSaldoCtb& p) const;

    // The SQL each query runs, for the tests and the callers that read it themselves.
    std::string SqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const { return GetSqlSaldoCtbAnterior(p); }
    std::string SqlSaldoCtbAtual(const TnParansSaldoCtb& p) const { return GetSqlSaldoCtbAtual(p); }

protected:
    std::string GetSqlSaldoCtbAnteriorOri(const TnParansSaldoCtb& p, bool considerarOrigem) const override;
    std::string GetSqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const override;
    std::string GetSqlLctoCtbAtualOri(const TnParansSaldoCtb& p, bool considerarOrigem) const override;
    std::string GetSqlSaldoCtbAtual(const TnParansSaldoCtb& p) const override;
    std::string GetSqlReduzirOrigemSaldoAnterior(const TnParansSaldoCtb& p) const override;

    // Whether the period rows carry their day: only a date grouping needs it here.
    virtual bool PorDia(const TnParansSaldoCtb& p) const {
        return p.TipoAgrupamento != TTipoAgrupamento::Nenhum;
    }
    // Whether the whole months inside the period may come from the monthly balances: not when the days
    // are wanted one by one, nor when the cash counterpart (decided per day) or a classification list
    // applies.
    virtual bool LerMesesInteiros(const TnParansSaldoCtb& p) const {
        return p.TipoAgrupamento != TTipoAgrupamento::Diario && !p.TemContraPartida() &&
               p.FiltroClassificacao.empty();
    }

    // Whether the previous balance with a history filter reads the per-history balances.
    virtual bool LeSaldoMensalHist() const { return true; }

    static std::string PernasLcto(const TnParansSaldoCtb& p, const std::string& where, ComData data,
                                  ComClassif classif, bool estab);
    static std::string TotalExterno(const TnParansSaldoCtb& p, const std::string& interno, ComData data);
    static std::string WhereLcto(const TnParansSaldoCtb& p, const std::string& condicaoData);
};

} // namespace vorn
