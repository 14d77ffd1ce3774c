#pragma once
// The conversion of budget values into another currency that both budget-balance processes use: the rate of
// the quotation valid at a date (the last quoted day of any currency, by the currency's quotation rule); when
// the currency has no quotation on that day its last earlier one is taken and the fact is remembered.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"

#include <map>
#include <optional>

namespace vorn {

class CotacaoOrcamento {
public:
    // Reads the currency's quotation type and quotations; currency 0 converts nothing.
    CotacaoOrcamento(fw::Conexao& con, int moeda);

    bool Converte() const { return moeda_ != 0; }
    // value × rate, rounded half-up to cents. No rate on or before the valid date raises "Não foi encontrada
    // cotações atualizadas até <date> para a Moeda!".
    fw::Decimal Converter(const fw::Decimal& valor, fw::Data data);
    // A conversion took an earlier quotation than the valid date's.
    bool UsouCotacaoAnterior() const { return usouAnterior_; }

private:
    fw::Conexao& con_;
    int moeda_;
    int tipoCotacao_ = 0;
    std::map<fw::Data, fw::Decimal> cotacoes_;
    std::optional<std::pair<fw::Data, fw::Decimal>> ultima_;
    bool usouAnterior_ = false;
};

} // namespace vorn
