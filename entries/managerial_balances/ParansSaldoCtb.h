#pragma once
// The parameters of every balance query: company, period, filters and what to keep apart. A plain value,
// copied on every call; the generator fills it from its panel, the entry screens and the ledger fill it
// themselves.

#include "framework/base/Data.h"

#include <string>

namespace vorn {

// Which entry types count: corporate takes "LN" and "LS", fiscal "LN" and "LF".
enum class TnTipoSaldoCtb : unsigned char { Societario = 0, Fiscal = 1 };

// Date grouping of the generator's result.
enum class TTipoAgrupamento : unsigned char { Nenhum = 0, Diario = 1, Mensal = 2 };

// Date window of the cash-counterpart condition.
enum class TnTipoFiltroData {
    tfdAtual,             // the whole period
    tfdReduzirOrigem,     // before the period
    tfdAnterior,          // from the first of the month of the start to the day before it
    tfdAnteriorInicioMes, // before the first of the month of the start
};

struct TnParansSaldoCtb {
    TnTipoSaldoCtb TipoSaldoCtb = TnTipoSaldoCtb::Societario;
    int CodigoEmpresa = 0;
    // Inclusion texts ("1;3..5"); empty: no condition.
    std::string CodigoEstab;
    fw::Data DataInicial;
    fw::Data DataFinal;
    // 0: national currency.
    int CodigoMoeda = 0;
    // As typed by the user; only the chart cursor reads it.
    std::string ContaCtb;
    // The account condition of the movement and balance queries.
    std::string ContaCtbInclusion;
    // Classifications; only the chart cursor reads it.
    std::string ClassifConta;
    // Empty or "-1": no history filter.
    std::string CodigoHistCtb;
    bool RelacionarFilial = false;
    TTipoAgrupamento TipoAgrupamento = TTipoAgrupamento::Nenhum;
    bool ConsiderarFiltroLctoCtb = false;
    // Origins whose entries inside the period are left out ("ZZ;FI").
    std::string FiltroLctoAtivo;
    // The origins came from the user's entry filter: its own dates, not the period's, bound the entries
    // left out (a null date leaves that side open).
    bool FiltroLctoDoUsuario = false;
    fw::Data DataInicialFiltroLcto;
    fw::Data DataFinalFiltroLcto;
    // Opening-balance date: when set, the foreign-currency queries read only what comes after it.
    fw::Data DataImplSaldoCtb;
    bool ConsiderarEntraBalanco = false;
    bool TotalizarSintetica = false;
    // Out: the filtered chart holds a calculated account.
    bool PossuiContaCalculada = false;
    bool ContraPartidaCtbCre = false;
    bool ContraPartidaCtbDeb = false;
    // 0: the chart's own description.
    int CodigoIdioma = 0;
    // Quoted classifications for an IN list; replaces the account condition of the period queries.
    std::string FiltroClassificacao;

    // Only the two counterpart flags; every other field is the caller's to set.
    void LimparParams() {
        ContraPartidaCtbCre = false;
        ContraPartidaCtbDeb = false;
    }

    bool TemFiltroHistorico() const { return !CodigoHistCtb.empty() && CodigoHistCtb != "-1"; }
    bool TemContraPartida() const { return ContraPartidaCtbCre || ContraPartidaCtbDeb; }
};

} // namespace vorn
