// The arithmetic of a new plan: PRICE and SAC to the cent, a rate of 0, due dates counted from the first,
// insurance and IOF by kind, a long plan whose amortizations add up to the capital, and refused inputs.

#include "core/loans/GeradorParcelasEmprestimo.h"
#include "core/loans/AmortizacaoEmprestimo.h"
#include "framework/messages/Excecoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Checks the plan arithmetic at two levels. The first two tests call AmortizacaoEmprestimo
// directly with a capital, a percentage rate and a count, and look at the amounts of each row; the
// others go through GeradorParcelasEmprestimo::Gerar, which turns a DadosPlanoEmprestimo into
// dated, numbered rows. In a contract's plan row 0 is the contract itself and the installments
// start at index 1, while a renegotiation's plan holds installments only, from index 0. Amounts
// are written as text and parsed to fw::Decimal, so cents are compared exactly. The tests share no
// state and need no session or database.
fw::Decimal DecimalPlanoTeste(const char* texto) {
    return fw::Decimal::Parse(texto);
}

// One expected row of a plan, in the order the braces of the cases fill it. The balance is what is
// still owed after the row, so in each case it must equal the previous balance less this
// amortization, and the last one must be 0.00.
struct LinhaEsperada {
    const char* amortizacao;
    const char* juros;
    const char* parcela;
    const char* saldo;
};

// A plan to compute and its expected rows. The number of installments has no field of its own: it
// is the size of linhas, so adding or removing a row also changes the plan that is calculated.
struct CasoPlano {
    const char* nome;
    SistemaAmortizacao sistema;
    const char* capital;
    const char* taxa;
    std::vector<LinhaEsperada> linhas;
};

// Interest is the rate on the previous balance, rounded to the cent, and a PRICE amortization is
// the installment less that interest. In "price", row 2 has 1% of 669.98 = 6.70, amortization
// 340.02 - 6.70 = 333.32 and balance 336.66. The last row amortizes whatever balance is left,
// 336.66, so the plan closes at 0. In "sac sem juros" the odd cent falls in the middle row, where
// the balance goes from 66.67 to 33.33, and not in the last.
TEST(GeradorParcelasEmprestimoTest, PriceESacAoCentavo) {
    const std::vector<CasoPlano> casos{
        // The last PRICE row keeps the constant installment although amortization plus interest is 340.03.
        {"price",
         SistemaAmortizacao::Price,
         "1000.00",
         "1",
         {{"330.02", "10.00", "340.02", "669.98"},
          {"333.32", "6.70", "340.02", "336.66"},
          {"336.66", "3.37", "340.02", "0.00"}}},
        {"sac",
         SistemaAmortizacao::Sac,
         "1000.00",
         "1",
         {{"250.00", "10.00", "260.00", "750.00"},
          {"250.00", "7.50", "257.50", "500.00"},
          {"250.00", "5.00", "255.00", "250.00"},
          {"250.00", "2.50", "252.50", "0.00"}}},
        // Without interest each PRICE installment is its amortization, the capital ÷ n rounded, and the last
        // one closes the capital: 1,000.00 is paid for 1,000.00 lent.
        {"price sem juros",
         SistemaAmortizacao::Price,
         "1000.00",
         "0",
         {{"333.33", "0.00", "333.33", "666.67"},
          {"333.33", "0.00", "333.33", "333.34"},
          {"333.34", "0.00", "333.34", "0.00"}}},
        {"price sem juros, divisão exata",
         SistemaAmortizacao::Price,
         "900.00",
         "0",
         {{"300.00", "0.00", "300.00", "600.00"},
          {"300.00", "0.00", "300.00", "300.00"},
          {"300.00", "0.00", "300.00", "0.00"}}},
        {"price sem juros, sobra para cima",
         SistemaAmortizacao::Price,
         "200.00",
         "0",
         {{"66.67", "0.00", "66.67", "133.33"},
          {"66.67", "0.00", "66.67", "66.66"},
          {"66.66", "0.00", "66.66", "0.00"}}},
        {"sac sem juros",
         SistemaAmortizacao::Sac,
         "100.00",
         "0",
         {{"33.33", "0.00", "33.33", "66.67"},
          {"33.34", "0.00", "33.34", "33.33"},
          {"33.33", "0.00", "33.33", "0.00"}}},
    };
    for (const auto& c : casos) {
        const auto plano =
            AmortizacaoEmprestimo::Calcular(c.sistema, DecimalPlanoTeste(c.capital),
                                            DecimalPlanoTeste(c.taxa), static_cast<int>(c.linhas.size()));
        // An assertion that stops the test, because the loop below indexes both lists by the same
        // k and a shorter expected list would be read past its end.
        ASSERT_EQ(plano.size(), c.linhas.size()) << c.nome;
        for (std::size_t k = 0; k < plano.size(); ++k) {
            EXPECT_EQ(plano[k].amortizacao, DecimalPlanoTeste(c.linhas[k].amortizacao))
                << c.nome << " " << k + 1;
            EXPECT_EQ(plano[k].juros, DecimalPlanoTeste(c.linhas[k].juros)) << c.nome << " " << k + 1;
            EXPECT_EQ(plano[k].parcela, DecimalPlanoTeste(c.linhas[k].parcela)) << c.nome << " " << k + 1;
            EXPECT_EQ(plano[k].saldo, DecimalPlanoTeste(c.linhas[k].saldo)) << c.nome << " " << k + 1;
        }
    }
    // ParcelaPrice takes the rate as a fraction (0.01), where Calcular takes a percentage ("1").
    // Four decimals show that its result is not yet rounded to the cent: 1000 × 0.01 ÷ (1 -
    // 1.01^-3) = 340.0221, which the plan above uses as 340.02.
    EXPECT_EQ(
        fw::RoundValor(
            AmortizacaoEmprestimo::ParcelaPrice(DecimalPlanoTeste("1000"), DecimalPlanoTeste("0.01"), 3), 4),
        DecimalPlanoTeste("340.0221"));
}

// 35 years of monthly installments: the amortizations add up to the capital to the cent, the balance ends
// at 0 and every row's balance is the previous one less its amortization.
TEST(GeradorParcelasEmprestimoTest, PlanoLongoFechaNoCapital) {
    for (const auto sistema : {SistemaAmortizacao::Price, SistemaAmortizacao::Sac}) {
        const auto capital = DecimalPlanoTeste("987654.32");
        const auto plano = AmortizacaoEmprestimo::Calcular(sistema, capital, DecimalPlanoTeste("0.95"), 420);
        ASSERT_EQ(plano.size(), 420U);
        fw::Decimal soma;
        // Kept apart from the plan's own balances and reduced row by row, so an error in one row
        // shows there and not only in the final total.
        fw::Decimal saldo = capital;
        for (const auto& p : plano) {
            soma += p.amortizacao;
            saldo -= p.amortizacao;
            EXPECT_EQ(p.saldo, saldo);
            EXPECT_GE(p.amortizacao, fw::Decimal{});
        }
        EXPECT_EQ(soma, capital);
        EXPECT_EQ(plano.back().saldo, fw::Decimal{});
        // Rounding never piles up: SAC's amortization stays within a cent of capital ÷ n, and a PRICE row's
        // amortization plus interest stays within two cents of its installment, the last one included.
        const auto centavos = [](const fw::Decimal& d) { return d < fw::Decimal{} ? -d : d; };
        // 987,654.32 ÷ 420 is 2,351.5579, hence 2,351.56. Repeating that rounded value 419 times
        // would leave 2,350.68 for the last row, 88 cents off, so the one-cent limit demands that
        // rounding be spread along the plan.
        for (const auto& p : plano) {
            if (sistema == SistemaAmortizacao::Sac)
                EXPECT_LE(centavos(p.amortizacao - DecimalPlanoTeste("2351.56")), DecimalPlanoTeste("0.01"));
            else
                EXPECT_LE(centavos(p.amortizacao + p.juros - p.parcela), DecimalPlanoTeste("0.02"));
        }
    }
}

// Each due date is counted from the first one, not from the one before. Starting on January 31,
// February is cut to the 29th but March returns to the 31st; stepping from February 29 would give
// March 29 and lose the day for good.
TEST(GeradorParcelasEmprestimoTest, VencimentosContadosDoPrimeiro) {
    DadosPlanoEmprestimo dados{.capital = DecimalPlanoTeste("600"),
                               .taxaPercentual = DecimalPlanoTeste("1"),
                               .parcelas = 4,
                               .dataContrato = fw::Data(2024, 1, 5),
                               .primeiroVencimento = fw::Data(2024, 1, 31)};
    const auto plano = GeradorParcelasEmprestimo::Gerar(dados);
    ASSERT_EQ(plano.size(), 5U);
    EXPECT_EQ(plano[0].vencimento, fw::Data(2024, 1, 5));
    const std::vector<fw::Data> esperadas{fw::Data(2024, 1, 31), fw::Data(2024, 2, 29), fw::Data(2024, 3, 31),
                                          fw::Data(2024, 4, 30)};
    for (std::size_t k = 0; k < esperadas.size(); ++k)
        EXPECT_EQ(plano[k + 1].vencimento, esperadas[k]) << k;
    // Outside a leap year the same start is cut to February 28. Index 2 is the second installment,
    // since row 0 is the contract.
    dados.primeiroVencimento = fw::Data(2025, 1, 31);
    EXPECT_EQ(GeradorParcelasEmprestimo::Gerar(dados)[2].vencimento, fw::Data(2025, 2, 28));
}

// Kinds: 1 none, 2 on the contract row, 3 every installment, 4 the installments due in the contract's month.
TEST(GeradorParcelasEmprestimoTest, SeguroEIOFPorTipo) {
    struct Caso {
        int tipoSeguro;
        int tipoIOF;
        const char* seguroContrato;
        const char* iofContrato;
        int parcelasComSeguro;
        int parcelasComIOF;
    };
    // Insurance and IOF take different kinds in the second and third cases, so a generator that
    // mixed up the two fields would put an amount on the wrong row and fail.
    for (const auto& c :
         {Caso{1, 1, "0", "0", 0, 0}, Caso{4, 2, "0", "45.00", 1, 0}, Caso{2, 3, "30.00", "0", 0, 12}}) {
        DadosPlanoEmprestimo dados{.capital = DecimalPlanoTeste("12000"),
                                   .taxaPercentual = DecimalPlanoTeste("1.5"),
                                   .parcelas = 12,
                                   .modalidade = 2,
                                   .dataContrato = fw::Data(2026, 3, 15),
                                   .primeiroVencimento = fw::Data(2026, 4, 15),
                                   .valorEncargos = DecimalPlanoTeste("120.00"),
                                   .tipoIOF = c.tipoIOF,
                                   .valorIOF = DecimalPlanoTeste("45.00"),
                                   .tipoSeguro = c.tipoSeguro,
                                   .valorSeguro = DecimalPlanoTeste("30.00")};
        const auto plano = GeradorParcelasEmprestimo::Gerar(dados);
        ASSERT_EQ(plano.size(), 13U);
        EXPECT_TRUE(plano[0].EhContratacao());
        EXPECT_EQ(plano[0].valorTarifa, DecimalPlanoTeste("120.00"));
        EXPECT_EQ(plano[0].valorEmprestimo, DecimalPlanoTeste("12000"));
        EXPECT_EQ(plano[0].valorSeguro, DecimalPlanoTeste(c.seguroContrato)) << c.tipoSeguro;
        EXPECT_EQ(plano[0].valorIOF, DecimalPlanoTeste(c.iofContrato)) << c.tipoIOF;
        int comSeguro = 0;
        int comIOF = 0;
        for (std::size_t k = 1; k < plano.size(); ++k) {
            EXPECT_EQ(plano[k].tipoParcela, 2);
            EXPECT_EQ(plano[k].valorTarifa, fw::Decimal{});
            if (plano[k].valorSeguro > fw::Decimal{}) {
                ++comSeguro;
                // The contract is of March 2026 and its 12 installments run from April 2026 to
                // March 2027, so only the last falls in the contract's month. The month matches
                // whatever the year.
                if (c.tipoSeguro == 4) {
                    EXPECT_EQ(plano[k].vencimento, fw::Data(2027, 3, 15));
                }
            }
            if (plano[k].valorIOF > fw::Decimal{}) ++comIOF;
        }
        EXPECT_EQ(comSeguro, c.parcelasComSeguro) << c.tipoSeguro;
        EXPECT_EQ(comIOF, c.parcelasComIOF) << c.tipoIOF;
    }
}

TEST(GeradorParcelasEmprestimoTest, RenegociacaoSemLinhaDeContratoNumeraDepoisDasPagas) {
    // Numbering goes on from numeroAnterior: 4 gives 5 and 6. Insurance of kind 3 would go on
    // every installment of a contract, yet here it must stay zero on both rows.
    const auto plano = GeradorParcelasEmprestimo::Gerar({.capital = DecimalPlanoTeste("400"),
                                                         .taxaPercentual = DecimalPlanoTeste("2"),
                                                         .parcelas = 2,
                                                         .opcaoAmortizacao = 2,
                                                         .primeiroVencimento = fw::Data(2026, 6, 1),
                                                         .valorEncargos = DecimalPlanoTeste("99"),
                                                         .tipoSeguro = 3,
                                                         .valorSeguro = DecimalPlanoTeste("10"),
                                                         .codigoRenegociacao = 7,
                                                         .numeroAnterior = 4});
    ASSERT_EQ(plano.size(), 2U);
    EXPECT_EQ(plano[0].numeroParcela, 5);
    EXPECT_EQ(plano[1].numeroParcela, 6);
    for (const auto& p : plano) {
        EXPECT_EQ(p.codigoRenegociacao, 7);
        EXPECT_EQ(p.valorSeguro, fw::Decimal{});
    }
    // No installment: the contract row alone, or nothing for a renegotiation.
    EXPECT_EQ(GeradorParcelasEmprestimo::Gerar({.capital = DecimalPlanoTeste("400")}).size(), 1U);
    // With codigoRenegociacao set there is no contract row to fall back on, so callers must accept
    // an empty plan.
    EXPECT_TRUE(
        GeradorParcelasEmprestimo::Gerar({.capital = DecimalPlanoTeste("400"), .codigoRenegociacao = 1})
            .empty());
}

TEST(GeradorParcelasEmprestimoTest, EntradasRecusadas) {
    // Every case is a copy of this with one field spoiled, so the refusal can be put down to that
    // field. Keep these values acceptable: if the base were refused too, all the cases would pass
    // without testing anything.
    const DadosPlanoEmprestimo base{.capital = DecimalPlanoTeste("100"),
                                    .taxaPercentual = DecimalPlanoTeste("1"),
                                    .parcelas = 2,
                                    .primeiroVencimento = fw::Data(2026, 1, 1)};
    struct Caso {
        const char* nome;
        DadosPlanoEmprestimo dados;
    };
    auto opcao = base;
    opcao.opcaoAmortizacao = 3;
    // Just above 100, so the test pins the upper limit of the rate closely and not merely the
    // refusal of absurd values.
    auto taxa = base;
    taxa.taxaPercentual = DecimalPlanoTeste("100.01");
    auto negativo = base;
    negativo.capital = DecimalPlanoTeste("-1");
    auto semVencimento = base;
    semVencimento.primeiroVencimento = fw::Data{};
    for (const auto& c : {Caso{"opcao", opcao}, Caso{"taxa", taxa}, Caso{"negativo", negativo},
                          Caso{"vencimento", semVencimento}})
        EXPECT_THROW(GeradorParcelasEmprestimo::Gerar(c.dados), fw::ENError) << c.nome;
}

} // namespace
} // namespace vorn
