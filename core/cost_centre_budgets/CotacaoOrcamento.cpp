/*
 * Loads a currency's quotation rule and its rates into a date-ordered map at construction, so
 * conversions look rates up in memory. Converter resolves the requested date to the valid
 * quotation date, picks that day's rate or an earlier one, and keeps the last date and rate for
 * the next call.
 */
#include "core/cost_centre_budgets/CotacaoOrcamento.h"

#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/siblings/ControleCotacao.h"

#include <fmt/format.h>

namespace vorn {

CotacaoOrcamento::CotacaoOrcamento(fw::Conexao& con, int moeda) : con_(con), moeda_(moeda) {
    if (moeda_ == 0) return;
    const auto tipo = fw::ExecutarSQL(con_, "select TIPOCOTACAO from MOEDA where CODIGOMOEDA = :pMoeda",
                                      {fw::Variant(moeda_)});
    if (tipo->RecordCount() > 0 && !tipo->Valor(0, 0).IsNull()) tipoCotacao_ = tipo->Valor(0, 0).AsInt();
    // A currency without a quotation rule has no quotations to convert with.
    if (tipoCotacao_ == 0) return;
    const auto rs =
        fw::ExecutarSQL(con_, "select DATACOTACAO, VALORCOTACAO from COTACAO where CODIGOMOEDA = :pMoeda",
                        {fw::Variant(moeda_)});
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        if (!rs->Valor(i, 1).IsNull()) cotacoes_[rs->Valor(i, 0).AsData()] = rs->Valor(i, 1).AsDecimal();
}

fw::Decimal CotacaoOrcamento::Converter(const fw::Decimal& valor, fw::Data data) {
    fw::ControleCotacao controle(con_);
    const auto valida = controle.RetornaDataValidaCotacao(tipoCotacao_, data);
    fw::Decimal taxa;
    if (ultima_ && ultima_->first == valida) {
        taxa = ultima_->second;
    } else {
        if (const auto it = cotacoes_.find(valida); it != cotacoes_.end()) {
            taxa = it->second;
        } else {
            // With quotations on the 3rd and the 10th and a valid date of the 8th, upper_bound
            // gives the 10th, and the entry before it, the 3rd, supplies the rate. At begin()
            // nothing earlier exists and taxa stays zero.
            usouAnterior_ = true;
            if (const auto anterior = cotacoes_.upper_bound(valida); anterior != cotacoes_.begin())
                taxa = std::prev(anterior)->second;
        }
        // A zero rate is remembered too, so repeating the date raises again without another
        // search.
        ultima_ = {valida, taxa};
    }
    if (taxa.IsZero())
        throw fw::ENError(
            fmt::format("Não foi encontrada cotações atualizadas até {} para a Moeda!", valida.ToString()));
    return fw::RoundValor(valor * taxa, 2);
}

} // namespace vorn
