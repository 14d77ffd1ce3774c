#pragma once
// The card-data conference's screen as its process and the process's card objects drive it
// (IFPConferenciaDadosEquals): the three total boxes above each of its two grids and the card columns that
// fit the kind of movement. The captions, the value format and the columns of each kind live here, once, for
// the screen and for the cards the process shows in the browser.

#include "framework/base/Decimal.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace fw {

// Negative values in parentheses.
inline constexpr std::string_view kFormatoValorConferenciaEquals = "##,###,##0.00;(##,###,##0.00)";
// The boxes above the card grid and above the entries grid, left to right.
inline constexpr std::array<std::string_view, 3> kCaixasDadosEquals{"Valor Bruto", "Valor Taxa",
                                                                    "Valor Líquido"};
inline constexpr std::array<std::string_view, 3> kCaixasLctosContabeis{"Vendas Total", "Valor Taxa",
                                                                       "Vendas Líquido"};
// The middle boxes' caption while the others are hidden (receipts).
inline constexpr std::string_view kCaixaTotalRecebimentosEquals = "Total Recebimentos";

// 0 sales, 1 receipts, 2 advances: the card columns the kind decides on, each with whether it is shown.
std::vector<std::pair<std::string_view, bool>> ColunasTipoMovimentoEquals(int tipoMovimento);

// GUID {B024A093-44EE-4EAF-853C-050C4DDC5FF7} of the suite; its operations in the suite's order.
class IFPConferenciaDadosEquals {
public:
    virtual ~IFPConferenciaDadosEquals() = default;
    // On: the gross and net boxes of both sides shown, the middle ones "Valor Taxa"; off: hidden, the middle
    // ones "Total Recebimentos".
    virtual void MostrarValoresBrutoLiquido(bool mostrar) = 0;
    // The card grid's columns of the kind of movement (ColunasTipoMovimentoEquals).
    virtual void ConfigurarColunasTipoMovimento(int tipoMovimento) = 0;
    virtual void SetValorBrutoEquals(const Decimal& valor) = 0;
    virtual void SetValorTaxaEquals(const Decimal& valor) = 0;
    virtual void SetValorLiquidoEquals(const Decimal& valor) = 0;
    virtual void SetValorTotalLctosContabeis(const Decimal& valor) = 0;
    virtual void SetValorTaxaLctosContabeis(const Decimal& valor) = 0;
    virtual void SetValorLiquidoLctosContabeis(const Decimal& valor) = 0;

protected:
    IFPConferenciaDadosEquals() = default;
    IFPConferenciaDadosEquals(const IFPConferenciaDadosEquals&) = default;
    IFPConferenciaDadosEquals& operator=(const IFPConferenciaDadosEquals&) = default;
};

} // namespace fw
