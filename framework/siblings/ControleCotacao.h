#pragma once
// Currency quotations: the rate valid on a date and conversions between currencies through the real.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"

#include <optional>

namespace fw {

// The real: code 0, worth 1, never quoted.
constexpr int kMoedaNacional = 0;

// Rules of RetornaDataValidaCotacao (MOEDA.TIPOCOTACAO).
constexpr int kCotacaoDiaOuAnterior = 1;
constexpr int kCotacaoFimMesAnterior = 2;

class ControleCotacao {
public:
    explicit ControleCotacao(Conexao& con) : con_(con) {}

    // Reais per unit of the currency on the date: its latest quotation on or before the date (a weekend
    // takes Friday's); 1 for the national currency. With no quotation it answers 0 and raises the
    // invalid-rate flag.
    Decimal DadosCotacao(int moeda, Data data);
    // The value in moedaOrigem converted to moedaDestino through the real at the rates of the date, rounded
    // half away from zero to cents. A missing rate gives 0 and raises the flag.
    Decimal ConverterValorEmMoeda(const Decimal& valor, int moedaOrigem, int moedaDestino, Data data);
    // The date whose quotation applies: kCotacaoDiaOuAnterior the latest quoted day on or before the date,
    // kCotacaoFimMesAnterior the latest quoted day on or before the last day of the previous month. Quoted
    // days are those of `moeda`, or of any currency when none is given. Without a quoted day the rule's own
    // date comes back (the date, or the previous month's end); any other rule gives the date itself.
    Data RetornaDataValidaCotacao(int tipo, Data data, std::optional<int> moeda = std::nullopt) const;

    // Once raised, the flag stays until cleared, so a run can tell whether any of its conversions lacked a
    // rate, not only the last one.
    bool CotacaoInvalida() const { return cotacaoInvalida_; }
    void LimparCotacaoInvalida() { cotacaoInvalida_ = false; }

private:
    Conexao& con_;
    bool cotacaoInvalida_ = false;
};

using TnUtilCotacao = ControleCotacao;
using ControleMoeda = ControleCotacao;

} // namespace fw
