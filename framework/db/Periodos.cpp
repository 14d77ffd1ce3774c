/*
 * Cuts a date range into calendar periods, one row each: the kind is checked first, then each
 * period runs from the day after the previous end to its own calendar end or to `fim`, whichever
 * comes first.
 */
#include "framework/db/Periodos.h"

#include <fmt/format.h>

namespace fw {

namespace {

enum class TipoPeriodo { Dia = 1, Semana, Mes, Ano, Trimestre, Semestre };

TipoPeriodo ValidarTipo(int tipo) {
    if (tipo < static_cast<int>(TipoPeriodo::Dia) || tipo > static_cast<int>(TipoPeriodo::Semestre))
        throw ENError(fmt::format("Tipo de período inválido: {}", tipo));
    return static_cast<TipoPeriodo>(tipo);
}

// Last day of the calendar period of that kind holding d.
Data FimDoPeriodo(Data d, TipoPeriodo tipo) {
    constexpr int kSabado = 7;
    switch (tipo) {
    case TipoPeriodo::Dia:
        return d;
    case TipoPeriodo::Semana:
        return d.AddDias(kSabado - d.DiaSemana());
    case TipoPeriodo::Mes:
        return d.UltimoDiaMes();
    case TipoPeriodo::Ano:
        return Data(d.Ano(), 12, 31);
    case TipoPeriodo::Trimestre:
        // The month rounds up to its quarter's last: May gives (5 - 1) / 3 * 3 + 3 = 6, so June
        // 30.
        return Data(d.Ano(), (d.Mes() - 1) / 3 * 3 + 3, 1).UltimoDiaMes();
    case TipoPeriodo::Semestre:
        return Data(d.Ano(), d.Mes() <= 6 ? 6 : 12, 1).UltimoDiaMes();
    }
    return d;
}

} // namespace

std::unique_ptr<RowSet> GerarDataPeriodo(Data inicio, Data fim, int tipo) {
    const TipoPeriodo t = ValidarTipo(tipo);
    auto rs = std::make_unique<RowSet>(std::vector<ColunaInfo>{
        {"SEQ", TipoCampo::Integer}, {"DATAINICIAL", TipoCampo::Date}, {"DATAFINAL", TipoCampo::Date}});
    int seq = 0;
    // Monthly from 15 January to 10 March gives 15 to 31 January, all of February, and 1 to 10
    // March.
    for (Data de = inicio; de <= fim;) {
        const Data ate = std::min(FimDoPeriodo(de, t), fim);
        rs->AdicionarLinha({Variant(++seq), Variant(de), Variant(ate)});
        de = ate.AddDias(1);
    }
    return rs;
}

} // namespace fw
