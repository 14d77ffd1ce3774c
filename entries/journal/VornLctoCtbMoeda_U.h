#pragma once
// The national value, the quotation and the foreign value of an entry, and what leaving each of them
// changes in the others. Plain rules on decimals: the entry module reads the fields, asks these and writes
// back. An amount the user typed is never replaced without asking, and clearing one never zeroes another.

#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Decimal.h"

#include <cstdint>

#include <optional>

namespace vorn {

// An empty field is nullopt.
struct TnValoresMoedaLctoCtb {
    std::optional<fw::Decimal> ValorLctoCtb;   // national currency
    std::optional<fw::Decimal> CotacaoMoeda;   // 8 decimals
    std::optional<fw::Decimal> ValorLctoMoeda; // foreign currency
};

// What a field exit does to the other fields.
struct TnEfeitoMoedaLctoCtb {
    // Written into the empty field.
    std::optional<fw::Decimal> ValorLctoCtb;
    std::optional<fw::Decimal> ValorLctoMoeda;
    // The national value the foreign one gives when the typed national value differs: written only when
    // the user agrees.
    std::optional<fw::Decimal> ValorLctoCtbProposto;
    // The national value does not match foreign value times quotation (a notice, nothing changes).
    bool Divergente = false;

    friend bool operator==(const TnEfeitoMoedaLctoCtb&, const TnEfeitoMoedaLctoCtb&) = default;
};

// Foreign value times quotation, to 2 decimals.
fw::Decimal ValorNacionalDaMoeda(const fw::Decimal& valorMoeda, const fw::Decimal& cotacao);
// National value over quotation, to 2 decimals; none for a zero quotation.
std::optional<fw::Decimal> ValorMoedaDoNacional(const fw::Decimal& valorNacional, const fw::Decimal& cotacao);

// Leaving the quotation: an empty foreign value comes from the national one; the national value from the
// foreign one when empty, proposed when it differs.
TnEfeitoMoedaLctoCtb SairCotacaoMoeda(const TnValoresMoedaLctoCtb& v);
// Leaving the foreign value: the national value from it when empty, proposed when it differs; an empty
// foreign value changes nothing.
TnEfeitoMoedaLctoCtb SairValorLctoMoeda(const TnValoresMoedaLctoCtb& v);
// Leaving the national value while the functional currency is in use: an empty foreign value comes from it;
// otherwise a mismatch is reported and nothing changes.
TnEfeitoMoedaLctoCtb SairValorLctoCtb(const TnValoresMoedaLctoCtb& v);

// The quotation type to propose for an entry of the company `ctb` is set to: with both accounts, the
// debit account's when the two share it; with one, that one's; NaoSeAplica otherwise (also for an account
// the chart lacks).
fw::TTipoCotacaoConta TipoCotacaoLctoCtb(fw::TnUtilCtb& ctb, std::optional<std::int64_t> contaDeb,
                                         std::optional<std::int64_t> contaCred);

} // namespace vorn
