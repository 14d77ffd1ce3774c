// The statement formulas: arithmetic, account functions over a balance result, line references and their
// cycles, and the texts refused with their reason. History functions run a balance generator and are tested
// with the statement generator.

#include "framework/accounting/TnDMRegraBaseCalculo.h"
#include "framework/base/Variant.h"
#include "framework/data/TnClientDataSet.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace fw {
namespace {

// Two accounts; account 10 also has a row of establishment 2, which the functions must not read.
std::unique_ptr<TnClientDataSet> SaldosRegraTeste() {
    // The calculator is given a plain pointer to this dataset, so each test keeps the returned
    // owner alive next to it.
    auto cds = std::make_unique<TnClientDataSet>("nClientDataSet");
    cds->AddField("CONTACTB", TipoCampo::Largeint);
    cds->AddField("CODIGOESTAB", TipoCampo::Smallint);
    for (const char* campo : {"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO", "SALDOATUAL"})
        cds->AddField(campo, TipoCampo::FMTBcd, 18, 2);
    cds->CreateDataSet();
    // Amounts come in as text and are parsed to Decimal, so that a value such as 7.5 never passes
    // through a binary floating type.
    const auto linha = [&](int conta, int estab, const char* ant, const char* deb, const char* cred,
                           const char* mov, const char* atual) {
        cds->Append();
        cds->FieldByName("CONTACTB").SetValue(Variant(conta));
        cds->FieldByName("CODIGOESTAB").SetValue(Variant(estab));
        cds->FieldByName("SALDOANTERIOR").SetValue(Variant(Decimal::Parse(ant)));
        cds->FieldByName("DEBITO").SetValue(Variant(Decimal::Parse(deb)));
        cds->FieldByName("CREDITO").SetValue(Variant(Decimal::Parse(cred)));
        cds->FieldByName("MOVIMENTO").SetValue(Variant(Decimal::Parse(mov)));
        cds->FieldByName("SALDOATUAL").SetValue(Variant(Decimal::Parse(atual)));
        cds->Post();
    };
    // The row of establishment 2 is put first on purpose: a search by account alone would stop
    // here and give 1 for SALDOATUAL(10) instead of 125.
    linha(10, 2, "1", "1", "1", "1", "1");
    // The figures agree with each other: 100 + 40 - 15 = 125 with a movement of 25, and for
    // account 20, -30 + 0 - 7.5 = -37.5.
    linha(10, 0, "100", "40", "15", "25", "125");
    linha(20, 0, "-30", "0", "7.5", "-7.5", "-37.5");
    return cds;
}

struct CasoValorRegra {
    const char* formula;
    const char* valor;
};

TEST(TnDMRegraBaseCalculoTest, CalculaAsFormulasSobreOsSaldos) {
    auto saldos = SaldosRegraTeste();
    TnDMRegraBaseCalculo regra;
    regra.RegistrarDreDoar();
    regra.SetcdsPlano(saldos.get());
    // The cases fix the rules of the language. Multiplication binds tighter than addition, and
    // subtraction runs from the left, so 10 - 4 - 3 is 3 and not 9. Comma and point both mark
    // decimals, and function names ignore case. A quotient is rounded to cents, 2 / 3 giving 0.67,
    // while a division by zero gives 0. An account without a row, such as 99, reads as 0. The
    // percentage case divides -37.5 by 125, which is -0.30, and then multiplies by 100.
    const CasoValorRegra casos[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 - 4 - 3", "3"},
        {"-2 * -3", "6"},
        {"0,1 + 0.2", "0.3"},
        {"2 / 3", "0.67"},
        {"1 / 0", "0"},
        {"SALDOATUAL(10)", "125"},
        {"saldoanterior(10) + Debito(10) - CREDITO(10)", "125"},
        {"MOVIMENTO(10) * -1", "-25"},
        {"SALDOATUAL(10) + SALDOATUAL(20)", "87.5"},
        {"SALDOATUAL(99)", "0"},
        {"(SALDOATUAL(20) / SALDOATUAL(10)) * 100", "-30"},
        {"  CREDITO( 20 )  ", "7.5"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(regra.ExecutarFormulaDreDoar(c.formula), Decimal::Parse(c.valor)) << c.formula;
    // Validation looks at the text alone: it accepts DEBITOHIST and LINHA although this calculator
    // has neither a balance generator nor a source of line formulas. Arguments are separated by
    // ";" because the comma is a decimal mark.
    std::string erro;
    EXPECT_TRUE(regra.ValidarFormulaDreDoar("DEBITOHIST(10;5) - LINHA(3)", &erro)) << erro;
}

TEST(TnDMRegraBaseCalculoTest, RecusaTextosQueNaoSaoFormulas) {
    TnDMRegraBaseCalculo regra;
    regra.RegistrarDreDoar();
    // Positions count from 1 and point at the token that cannot be accepted. When the text ends
    // too early they point just past it: "1 +" has three characters and reports 4. A wrong number
    // of arguments is noticed only after the closing parenthesis, so SALDOATUAL(10;2), sixteen
    // characters long, reports 17.
    const struct {
        const char* formula;
        const char* erro;
    } casos[] = {
        {"", "Fórmula inválida na posição 1: a fórmula está vazia."},
        {"1 +", "Fórmula inválida na posição 4: falta um valor no fim."},
        {"(1 + 2", "Fórmula inválida na posição 7: falta fechar o parêntese."},
        {"1 + 2)", "Fórmula inválida na posição 6: \")\" inesperado."},
        {"SALDO(10)", "Fórmula inválida na posição 1: função desconhecida \"SALDO\"."},
        {"SALDOATUAL 10", "Fórmula inválida na posição 12: falta \"(\" depois de SALDOATUAL."},
        {"SALDOATUAL(10;2)", "Fórmula inválida na posição 17: SALDOATUAL espera um único código."},
        {"DEBITOHIST(10)", "Fórmula inválida na posição 15: DEBITOHIST espera a conta e o histórico "
                           "(conta;histórico)."},
        {"SALDOATUAL(x)", "Fórmula inválida na posição 12: SALDOATUAL espera códigos inteiros como "
                          "argumentos."},
        {"1; DROP TABLE DRE", "Fórmula inválida na posição 2: \";\" inesperado."},
        {"2 ^ 3", "Fórmula inválida na posição 3: \"^\" inesperado."},
    };
    for (const auto& c : casos) {
        // The string is new in each round, so a message from the previous case cannot satisfy the
        // comparison.
        std::string erro;
        EXPECT_FALSE(regra.ValidarFormulaDreDoar(c.formula, &erro)) << c.formula;
        EXPECT_EQ(erro, c.erro) << c.formula;
        // Execution must refuse the same texts with the same message, but by exception, where
        // validation returns false and fills the string.
        try {
            regra.ExecutarFormulaDreDoar(c.formula);
            ADD_FAILURE() << c.formula;
        } catch (const EFormulaInvalida& e) {
            EXPECT_STREQ(e.what(), c.erro);
        }
    }
}

TEST(TnDMRegraBaseCalculoTest, SemDicionarioRegistradoNadaEAvaliado) {
    TnDMRegraBaseCalculo regra;
    std::string erro;
    // Even a plain number is refused before the dictionary is registered, so the check comes ahead
    // of any reading of the formula.
    EXPECT_FALSE(regra.ValidarFormulaDreDoar("1", &erro));
    EXPECT_EQ(erro, "O dicionário de fórmulas DRE/DOAR não foi registrado.");
    regra.RegistrarDreDoar();
    // A formula without account functions needs no balance dataset, and none is set here.
    EXPECT_EQ(regra.ExecutarFormulaDreDoar("1"), Decimal(1));
    regra.UnregistrarDreDoar();
    EXPECT_THROW(regra.ExecutarFormulaDreDoar("1"), EFormulaInvalida);
}

TEST(TnDMRegraBaseCalculoTest, LinhasReferenciadasECiclos) {
    auto saldos = SaldosRegraTeste();
    const std::map<std::int64_t, std::string> formulas{
        {1, "SALDOATUAL(10)"}, {2, "LINHA(1) * 2"}, {3, "LINHA(2) + LINHA(1)"},
        {4, "LINHA(5) + 1"},   {5, "LINHA(6)"},     {6, "LINHA(4) - 1"},
        {7, "LINHA(7)"},       {8, "LINHA(99)"},    {9, "LINHA(10)"},
        {10, "SALDOATUAL("},
    };
    // Each case fills either valor or erro and leaves the other null.
    const struct {
        std::int64_t linha;
        const char* valor;
        const char* erro;
    } casos[] = {
        {3, "375", nullptr},
        {4, nullptr, "Referência circular entre linhas de fórmula: 4 -> 5 -> 6 -> 4."},
        {7, nullptr, "Referência circular entre linhas de fórmula: 7 -> 7."},
        {8, nullptr, "A linha 99 não é uma linha de fórmula do plano."},
        {9, nullptr,
         "Na linha 10: Fórmula inválida na posição 12: SALDOATUAL espera códigos inteiros como "
         "argumentos."},
    };
    // Each case gets its own calculator, so nothing left by a refused evaluation can reach the
    // next one.
    for (const auto& c : casos) {
        TnDMRegraBaseCalculo regra;
        regra.RegistrarDreDoar();
        regra.SetcdsPlano(saldos.get());
        regra.SetFormulaDaLinha([&](std::int64_t linha) -> std::optional<std::string> {
            const auto it = formulas.find(linha);
            return it == formulas.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        try {
            // The starting line is passed with its number as well as its text. The number lets a
            // ring be recognised when it comes back to the start, as in 4 -> 5 -> 6 -> 4.
            const auto v = regra.ExecutarFormulaLinha(c.linha, formulas.at(c.linha));
            EXPECT_EQ(c.erro, nullptr) << c.linha;
            if (c.valor) {
                EXPECT_EQ(v, Decimal::Parse(c.valor)) << c.linha;
            }
        } catch (const EFormulaInvalida& e) {
            // Reaching this handler in a case that expected a value ends the test, with the line
            // and the message shown.
            ASSERT_NE(c.erro, nullptr) << c.linha << ": " << e.what();
            EXPECT_STREQ(e.what(), c.erro);
        }
    }
}

// What a formula line may name before it is saved: other formula lines of the plan, never itself again.
TEST(TnDMRegraBaseCalculoTest, ReferenciasRecusadasAntesDeGravar) {
    // The plan's formula lines as saved; line 5 is about to be saved with the text of each case.
    const std::map<std::int64_t, std::string> outras{
        {1, "SALDOATUAL(10)"}, {2, "LINHA(1) * 2"}, {3, "LINHA(5) + 1"},
        {4, "LINHA(3)"},       {6, "LINHA(6)"},     {7, "LINHA(98)"},
    };
    const auto formulaDe = [&](std::int64_t linha) -> std::optional<std::string> {
        const auto it = outras.find(linha);
        return it == outras.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    const struct {
        const char* formula;
        const char* erro;
    } casos[] = {
        {"LINHA(2) / 2 + LINHA(1)", nullptr},
        {"SALDOATUAL(10) / 0", nullptr},
        // Other lines' own faults are theirs: a cycle not through line 5, a missing line further down.
        {"LINHA(6) + LINHA(7)", nullptr},
        // A text that cannot be read is refused for its syntax elsewhere.
        {"LINHA(5", nullptr},
        {"LINHA(5)", "A fórmula da linha 5 refere-se a ela mesma."},
        {"(1 + lInHa( 5 )) * 2", "A fórmula da linha 5 refere-se a ela mesma."},
        {"LINHA(4) - LINHA(1)",
         "A fórmula da linha 5 refere-se a ela mesma por outras linhas: 5 -> 4 -> 3 -> 5."},
        {"LINHA(99)", "A fórmula da linha 5 refere-se à linha 99, que não é uma linha de fórmula do plano."},
        {"LINHA(1) + LINHA(0)",
         "A fórmula da linha 5 refere-se à linha 0, que não é uma linha de fórmula do plano."},
    };
    for (const auto& c : casos) {
        // The check is static and works without a registered dictionary. It returns the reason for
        // refusal, or an empty optional when the references are acceptable.
        const auto motivo = TnDMRegraBaseCalculo::ChecarReferenciasLinha(5, c.formula, formulaDe);
        // The replacement text keeps a wrongly accepted formula from dereferencing an empty
        // optional and makes the failure readable.
        if (c.erro)
            EXPECT_EQ(motivo.value_or("(aceita)"), c.erro) << c.formula;
        else
            EXPECT_FALSE(motivo) << c.formula << ": " << *motivo;
    }
}

// A division by zero gives 0 and notes the line it happened on, also when reached through another line.
TEST(TnDMRegraBaseCalculoTest, DivisaoPorZeroAnotadaNaLinha) {
    auto saldos = SaldosRegraTeste();
    const std::map<std::int64_t, std::string> formulas{{1, "SALDOATUAL(10) / SALDOATUAL(30)"},
                                                       {2, "LINHA(1) + 5"},
                                                       {3, "SALDOATUAL(10) / (2 - 2)"},
                                                       {4, "SALDOATUAL(10) / 5"}};
    TnDMRegraBaseCalculo regra;
    regra.RegistrarDreDoar();
    regra.SetcdsPlano(saldos.get());
    regra.SetFormulaDaLinha([&](std::int64_t linha) -> std::optional<std::string> {
        const auto it = formulas.find(linha);
        return it == formulas.end() ? std::nullopt : std::optional<std::string>(it->second);
    });
    EXPECT_EQ(regra.ExecutarFormulaLinha(2, formulas.at(2)), Decimal::Parse("5"));
    EXPECT_EQ(regra.ExecutarFormulaLinha(4, formulas.at(4)), Decimal::Parse("25"));
    EXPECT_EQ(regra.ExecutarFormulaLinha(3, formulas.at(3)), Decimal());
    EXPECT_EQ(regra.LinhasComDivisaoPorZero(), (std::set<std::int64_t>{1, 3}));
    // Removing the dictionary also clears the notes.
    regra.UnregistrarDreDoar();
    EXPECT_TRUE(regra.LinhasComDivisaoPorZero().empty());
}

TEST(TnDMRegraBaseCalculoTest, ListaDeFuncoesComSeparadores) {
    // The names are joined in list order, so the comparison fixes the grouping too: each SEP entry
    // heads the functions that follow it. Separators need a description as well.
    std::string nomes;
    for (const auto& f : TnDMRegraBaseCalculo::Funcoes()) {
        nomes += f.nome + ";";
        EXPECT_FALSE(f.descricao.empty()) << f.nome;
    }
    EXPECT_EQ(nomes, "SEPSALDOS;SALDOANTERIOR;DEBITO;CREDITO;MOVIMENTO;SALDOATUAL;SEPHISTORICO;DEBITOHIST;"
                     "CREDITOHIST;MOVIMENTOHIST;SEPLINHAS;LINHA;");
    // Every function of the list is one a formula may use.
    TnDMRegraBaseCalculo regra;
    regra.RegistrarDreDoar();
    for (const auto& f : TnDMRegraBaseCalculo::Funcoes())
        if (f.nome.find("SEP") == std::string::npos) {
            // The HIST functions take an account and a history, the others a single code, so the
            // sample arguments depend on the ending of the name.
            EXPECT_TRUE(regra.ValidarFormulaDreDoar(f.nome + (f.nome.ends_with("HIST") ? "(1;2)" : "(1)")))
                << f.nome;
        }
}

} // namespace
} // namespace fw
