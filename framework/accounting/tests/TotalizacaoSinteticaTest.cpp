/*
 * Checks how values given to dotted classifications are added into every ancestor, exactly and in
 * decimal. Rows are added in any order, then totalled into a sorted list that marks the ancestors
 * created along the way. Depending on the mode, a missing ancestor is created or reported through
 * an exception. A shared tree and a comparison helper serve the main sum test, and smaller trees
 * cover several missing levels and a wrong number of values.
 */
#include "framework/accounting/TotalizacaoSintetica.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace fw {
namespace {

// Parsing from text keeps the cents exact; a double literal would bring binary rounding into the
// expected values.
Decimal D(const char* texto) {
    return Decimal::Parse(texto);
}

struct Esperado {
    std::string classificacao;
    Decimal saldo;
    Decimal movimento;
    bool criada;
};

// The size checks are fatal because the indexing below relies on them. They return only from this
// helper, so the calling test goes on after a failure.
void ConferirTotais(const std::vector<TotalClassificacao>& totais, const std::vector<Esperado>& esperados) {
    ASSERT_EQ(totais.size(), esperados.size());
    for (std::size_t i = 0; i < totais.size(); ++i) {
        const auto& t = totais[i];
        const auto& e = esperados[i];
        EXPECT_EQ(t.classificacao, e.classificacao) << i;
        ASSERT_EQ(t.valores.size(), 2U) << t.classificacao;
        EXPECT_EQ(t.valores[0], e.saldo) << t.classificacao << ": " << t.valores[0].ToString();
        EXPECT_EQ(t.valores[1], e.movimento) << t.classificacao << ": " << t.valores[1].ToString();
        EXPECT_EQ(t.criada, e.criada) << t.classificacao;
    }
}

// Three levels; ten rows of 0.10 that a binary sum would not bring to 1.00.
TotalizacaoSintetica Arvore(AncestralAusente ausente, bool comTitulo21) {
    TotalizacaoSintetica t(2, ausente);
    // This row comes before its ancestors on purpose: the order of adding must not affect the
    // totals.
    t.Adicionar("2.1.01", {D("0.30"), D("0.30")});
    t.Adicionar("1", {D("0"), D("0")});
    t.Adicionar("1.1", {D("0"), D("0")});
    for (int i = 1; i <= 10; ++i)
        t.Adicionar(i < 10 ? "1.1.0" + std::to_string(i) : "1.1.10", {D("0.10"), D("-0.10")});
    // "1.10" is a sibling of "1.1", though its text starts the same way. Matching by plain prefix
    // would add this 2.00 to "1.1", which must stay at 1.00.
    t.Adicionar("1.10", {D("2.00"), D("0")});
    t.Adicionar("1.2", {D("0.00"), D("0.00")});
    t.Adicionar("1.2.01", {D("1234567890123.45"), D("0.01")});
    t.Adicionar("1.2.02", {D("-0.05"), D("0.02")});
    t.Adicionar("1.2.01", {D("0.05"), D("0.03")}); // the same classification again adds up
    t.Adicionar("2", {D("1.00"), D("0")});         // a title's own value stays in its total
    // Leaving this title out makes "2.1" the one missing ancestor, above "2.1.01".
    if (comTitulo21) t.Adicionar("2.1", {D("0"), D("0")});
    return t;
}

TEST(TotalizacaoSintetica, SomaExataEmCadaAncestral) {
    double binario = 0;
    for (int i = 0; i < 10; ++i)
        binario += 0.10;
    ASSERT_NE(binario, 1.0); // the data would drift in binary floating point

    const auto t = Arvore(AncestralAusente::Criar, false);
    // The balance of "1" is 1.00 + 2.00 + 1234567890123.45 from its three children, and its
    // movement is -1.00 + 0 + 0.06 = -0.94. "2" keeps its own 1.00 and gains 0.30 from below. The
    // list is in text order, where the dot sorts before digits, so "1.1.10" precedes "1.10".
    const std::vector<Esperado> esperados{
        {"1", D("1234567890126.45"), D("-0.94"), false},
        {"1.1", D("1.00"), D("-1.00"), false},
        {"1.1.01", D("0.10"), D("-0.10"), false},
        {"1.1.02", D("0.10"), D("-0.10"), false},
        {"1.1.03", D("0.10"), D("-0.10"), false},
        {"1.1.04", D("0.10"), D("-0.10"), false},
        {"1.1.05", D("0.10"), D("-0.10"), false},
        {"1.1.06", D("0.10"), D("-0.10"), false},
        {"1.1.07", D("0.10"), D("-0.10"), false},
        {"1.1.08", D("0.10"), D("-0.10"), false},
        {"1.1.09", D("0.10"), D("-0.10"), false},
        {"1.1.10", D("0.10"), D("-0.10"), false},
        {"1.10", D("2.00"), D("0"), false},
        {"1.2", D("1234567890123.45"), D("0.06"), false},
        {"1.2.01", D("1234567890123.50"), D("0.04"), false},
        {"1.2.02", D("-0.05"), D("0.02"), false},
        {"2", D("1.30"), D("0.30"), false},
        {"2.1", D("0.30"), D("0.30"), true},
        {"2.1.01", D("0.30"), D("0.30"), false},
    };
    ConferirTotais(t.Totalizar(), esperados);
    ConferirTotais(t.Totalizar(), esperados); // totalling again does not add twice
}

TEST(TotalizacaoSintetica, AncestralAusenteCriadoOuInformado) {
    // With the title present nothing is created.
    for (const auto& total : Arvore(AncestralAusente::Falhar, true).Totalizar())
        EXPECT_FALSE(total.criada) << total.classificacao;

    try {
        Arvore(AncestralAusente::Falhar, false).Totalizar();
        FAIL() << "a missing title must be reported";
    } catch (const EAncestralAusente& e) {
        EXPECT_EQ(e.Classificacao(), "2.1.01");
        EXPECT_EQ(e.Ancestral(), "2.1");
        EXPECT_NE(std::string(e.what()).find("2.1.01"), std::string::npos) << e.what();
    }

    // Several missing levels: the deepest classification is reported; created, each one appears once.
    TotalizacaoSintetica profunda(1, AncestralAusente::Falhar);
    // Both "3.1" and "3.1.1" are missing here. The exception names the immediate parent of the
    // first deep row, "3.1.1", not the higher gap.
    profunda.Adicionar("3", {D("0")});
    profunda.Adicionar("3.1.1.01", {D("7.25")});
    profunda.Adicionar("3.1.1.02", {D("0.75")});
    try {
        profunda.Totalizar();
        FAIL() << "a missing title must be reported";
    } catch (const EAncestralAusente& e) {
        EXPECT_EQ(e.Classificacao(), "3.1.1.01");
        EXPECT_EQ(e.Ancestral(), "3.1.1");
    }
    // Without a mode argument, missing ancestors are created. The asterisk marks those rows, and
    // each holds 7.25 + 0.75 = 8.00.
    TotalizacaoSintetica criando(1);
    criando.Adicionar("3.1.1.01", {D("7.25")});
    criando.Adicionar("3.1.1.02", {D("0.75")});
    const auto totais = criando.Totalizar();
    std::vector<std::string> classificacoes;
    for (const auto& t : totais)
        classificacoes.push_back(t.classificacao + (t.criada ? "*" : "") + "=" + t.valores[0].ToString());
    EXPECT_EQ(classificacoes, (std::vector<std::string>{"3*=8.00", "3.1*=8.00", "3.1.1*=8.00",
                                                        "3.1.1.01=7.25", "3.1.1.02=0.75"}));
}

// The count of values is fixed at construction, and too few or too many are refused. A refused row
// leaves nothing behind, so the total is still empty.
TEST(TotalizacaoSintetica, QuantidadeDeValoresConferida) {
    TotalizacaoSintetica t(2);
    EXPECT_THROW(t.Adicionar("1.1", {D("1")}), std::invalid_argument);
    EXPECT_THROW(t.Adicionar("1.1", {D("1"), D("2"), D("3")}), std::invalid_argument);
    EXPECT_TRUE(t.Totalizar().empty());
}

} // namespace
} // namespace fw
