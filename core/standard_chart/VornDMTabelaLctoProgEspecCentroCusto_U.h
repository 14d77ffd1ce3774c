#pragma once
// The split of a company programmed-entry line over cost centres, per account of the line: analytic
// accounts under an account registered for distribution, analytic cost centres, percentages from 0.01 to
// 100 whose total per line and account never passes 100. The total counts the rows saved and those on screen,
// in every mode, and is checked again inside the saving transaction, so two sessions saving at once cannot
// pass it. Whoever opens the screen may set the line's values; a new row then starts with what is left.

#include "framework/accounting/TnDMRateioCentroCusto.h"
#include "framework/base/Decimal.h"

#include <cstdint>
#include <string>

namespace vorn {

class TVornDMTabelaLctoProgEspecCentroCusto : public fw::TnDMRateioCentroCusto {
public:
    using TnDMRateioCentroCusto::TnDMRateioCentroCusto;

    // Set by whoever opens the screen; the screen itself reads only the two values.
    int CodigoEmpresa() const { return codigoEmpresa_; }
    void SetCodigoEmpresa(int valor) { codigoEmpresa_ = valor; }
    std::int64_t CONTACTB() const { return conta_; }
    void SetCONTACTB(std::int64_t valor) { conta_ = valor; }
    int CODIGOLCTOPROG() const { return codigoLctoProg_; }
    void SetCODIGOLCTOPROG(int valor) { codigoLctoProg_ = valor; }
    // The managerial value already split and the line's accounting value.
    const fw::Decimal& ValorLctoGer() const { return valorLctoGer_; }
    void SetValorLctoGer(fw::Decimal valor) { valorLctoGer_ = std::move(valor); }
    const fw::Decimal& ValorLctoCtb() const { return valorLctoCtb_; }
    void SetValorLctoCtb(fw::Decimal valor) { valorLctoCtb_ = std::move(valor); }

    // The current row's line and account: its saved rows with the changes on screen, the row being edited
    // as it is now.
    fw::Decimal TotalConta() override;
    // Whether the screen may close: with a difference between the managerial and the accounting value the
    // user is asked.
    bool PodeFechar();

protected:
    const char* CampoPercentual() const override;
    fw::Decimal TotalOutrasLinhas() override;
    void ChecarTotaisGravados(fw::TnClientDataSet& ds) override;
    // What the line's accounting value still lacks of its managerial split.
    void DepoisDeInserir() override;
    std::string RotuloTotalPainel() const override { return "Percentual Custo: "; }

private:
    int codigoEmpresa_ = 0;
    std::int64_t conta_ = 0;
    int codigoLctoProg_ = 0;
    fw::Decimal valorLctoGer_;
    fw::Decimal valorLctoCtb_;
};

} // namespace vorn
