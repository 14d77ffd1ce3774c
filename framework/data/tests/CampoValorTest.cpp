// Which columns a totals row sums: amounts at the money scale, never codes, counts or rates.

#include "framework/data/CampoValor.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(CampoValor, SoValoresNaEscalaDoDinheiro) {
    struct Caso {
        TipoCampo tipo;
        int escala;
        const char* nome;
        bool soma;
    };
    const Caso casos[] = {
        {TipoCampo::FMTBcd, 2, "VALORSALDO", true},
        {TipoCampo::BCD, 2, "DEBITO", true},
        {TipoCampo::Currency, -1, "VALOR", true},
        // Codes and counts are integers; free-scale floats and four-place rates are no money.
        {TipoCampo::Largeint, 0, "CONTACTB", false},
        {TipoCampo::Integer, 0, "QUANTIDADE", false},
        {TipoCampo::Float, -1, "VALOR", false},
        {TipoCampo::FMTBcd, 4, "VALOR", false},
        {TipoCampo::FMTBcd, 0, "VALOR", false},
        // Rates at two places are told by their names, in any case.
        {TipoCampo::FMTBcd, 2, "PERCENTUAL", false},
        {TipoCampo::FMTBcd, 2, "TaxaPadraoAjuste", false},
        {TipoCampo::FMTBcd, 2, "ALIQUOTAIRPJ", false},
        {TipoCampo::FMTBcd, 2, "VALORCOTACAO", false},
        {TipoCampo::String, 2, "VALOR", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(EhCampoDeValor(c.tipo, c.escala, c.nome), c.soma) << c.nome << " " << c.escala;
}

} // namespace
} // namespace fw
