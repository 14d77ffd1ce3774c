#pragma once
// Balances of establishments that keep their books in a functional currency: the per-currency stored
// balances, the entries' amount in that currency (VALORLCTOMOEDA) and the closings in it
// (ZERAMENTOCTBMOEDA), so nothing is converted. The origin filter treats "ZZ" (closing) through the
// closings and every other origin through the entries.

#include "entries/managerial_balances/VornRepositorioSaldoCtbBase_U.h"

#include <string>
#include <vector>

namespace vorn {

enum class TTipoSaldo { tsSaldoAnterior, tsSaldoAtual };

class TVornRepositorioSaldoCtbMoedaFuncional : public TVornRepositorioSaldoCtbBase {
public:
    using TVornRepositorioSaldoCtbBase::TVornRepositorioSaldoCtbBase;

    // Entry legs in the currency; empty when the origin filter names only "ZZ".
    std::string GetSqlLctoCtb(const TnParansSaldoCtb& p, bool considerarOrigem, TTipoSaldo tipo) const;
    // Closing legs; empty when the origin filter is honoured and does not name "ZZ".
    std::string GetSqlZeramentoMoedaFuncional(const TnParansSaldoCtb& p, bool considerarOrigem,
                                              TTipoSaldo tipo) const;
    // The filter window on DATAZERAMENTO.
    static std::string GetFiltroExternalData(const TnParansSaldoCtb& p);
    static std::vector<std::string> GetFiltroOrigem(const TnParansSaldoCtb& p);
    static bool TemFiltroOrigemZZ(const TnParansSaldoCtb& p);
    static bool TemFiltroOrigemDiferenteZZ(const TnParansSaldoCtb& p);

protected:
    std::string GetSqlSaldoCtbAnteriorOri(const TnParansSaldoCtb& p, bool considerarOrigem) const override;
    std::string GetSqlSaldoCtbAnterior(const TnParansSaldoCtb& p) const override;
    std::string GetSqlLctoCtbAtualOri(const TnParansSaldoCtb& p, bool considerarOrigem) const override;
    std::string GetSqlSaldoCtbAtual(const TnParansSaldoCtb& p) const override;
    std::string GetSqlReduzirOrigemSaldoAnterior(const TnParansSaldoCtb& p) const override;
    // The reductions here also subtract the closings (ZERAMENTOCTBMOEDA), which no entry stands for.
    bool TemLctoDaOrigemFiltrada(const TnParansSaldoCtb&, bool) const override { return true; }

private:
    std::string Total(const TnParansSaldoCtb& p, bool considerarOrigem, TTipoSaldo tipo) const;
};

} // namespace vorn
