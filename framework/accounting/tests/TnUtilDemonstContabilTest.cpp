/*
 * Checks the rules that decide which accounting statements exist, which account group types they
 * accept and which lines they print, then the lookups that read a company's tax regime and
 * statement plans from a database. The static rules are called with tables of inputs and expected
 * answers and need no connection. The fixture tests build one utility on a test connection, load a
 * company or chart into it and read the result back. What was loaded stays in that utility until
 * the next load, so the order of calls inside those tests matters.
 */
#include "framework/accounting/TnUtilDemonstContabil.h"

#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/siblings/TnUtilTributacao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using Util = TnUtilDemonstContabil;

// Each statement name doubles as a column suffix: "CODIGO" plus "DRE" must exist as CODIGODRE in
// both plan tables. Changing a name without changing the schema, or the reverse, fails here.
TEST(TnUtilDemonstContabil, NomesSaoOSufixoDasColunasDosPlanos) {
    const std::array<const char*, 7> nomes{"DRE", "DOAR", "DVA", "DFCD", "DFCI", "DLPA", "DRA"};
    // This must stop the test on a mismatch, because the loop below uses the count to index a
    // seven-element array.
    ASSERT_EQ(Util::DemonstCount(), 7);
    for (int k = 1; k <= Util::DemonstCount(); ++k) {
        EXPECT_EQ(Util::Demonstrativo(k), nomes[static_cast<std::size_t>(k - 1)]);
        for (const char* tabela : {"CFGPLANOESPEC", "CFGPLANOPADRAO"})
            EXPECT_TRUE(RegistroEsquema::Instancia().ExisteColuna(tabela, "CODIGO" + Util::Demonstrativo(k)))
                << tabela << " " << k;
    }
    EXPECT_EQ(Util::Demonstrativo(kDemonstDRA), "DRA");

    // The presentation order is separate from the numeric codes: DRA has the last code, 7, but
    // comes second, right after DRE.
    std::vector<std::string> ordem;
    for (int k : Util::OrdemDemonstrativos())
        ordem.push_back(Util::Demonstrativo(k));
    EXPECT_EQ(ordem, (std::vector<std::string>{"DRE", "DRA", "DOAR", "DVA", "DFCD", "DFCI", "DLPA"}));

    // The valid codes are 1 to 7, so 0 and 8 are the nearest values outside the range. Both
    // functions must throw instead of returning an empty name or a null comparator.
    for (int invalido : {0, 8, -1}) {
        EXPECT_THROW(Util::Demonstrativo(invalido), EDemonstrativoInvalido) << invalido;
        EXPECT_THROW(Util::PegarComparador(invalido), EDemonstrativoInvalido) << invalido;
    }
}

// A statement code selects a predicate over group types. The three result statements and DRE's
// companion DRA take only type 3, DLPA takes only type 2, and DOAR, DFCD and DFCI take 1 to 3.
// None of them accepts -1, 0 or 4.
TEST(TnUtilDemonstContabil, ComparadorAceitaOsTiposDeGrupoDaDemonstracao) {
    // Group types -1 (chart without types), 0, 1 asset, 2 liability, 3 result, 4.
    const std::array<int, 6> tipos{-1, 0, 1, 2, 3, 4};
    struct Caso {
        int demonstracao;
        std::array<bool, 6> aceita;
    };
    const Caso casos[] = {
        {kDemonstDRE, {false, false, false, false, true, false}},
        {kDemonstDRA, {false, false, false, false, true, false}},
        {kDemonstDVA, {false, false, false, false, true, false}},
        {kDemonstDLPA, {false, false, false, true, false, false}},
        {kDemonstDOAR, {false, false, true, true, true, false}},
        {kDemonstDFCD, {false, false, true, true, true, false}},
        {kDemonstDFCI, {false, false, true, true, true, false}},
    };
    for (const auto& c : casos) {
        const auto comparador = Util::PegarComparador(c.demonstracao);
        // The comparator is called right below, so a null one has to end the test here.
        ASSERT_NE(comparador, nullptr);
        for (std::size_t i = 0; i < tipos.size(); ++i)
            EXPECT_EQ(comparador(tipos[i]), c.aceita[i])
                << Util::Demonstrativo(c.demonstracao) << " tipo " << tipos[i];
    }
}

// The balances lie one cent either side of zero and at zero itself, which separates strict from
// inclusive comparisons. For example, kImprimirMaiorZero refuses 0.00 while
// kImprimirMaiorIgualZero accepts it.
TEST(TnUtilDemonstContabil, ImprimirPeloSaldo) {
    const Decimal negativo = Decimal::Parse("-0.01");
    const Decimal zero = Decimal::Parse("0.00");
    const Decimal positivo = Decimal::Parse("0.01");
    struct Caso {
        int imprimir;
        bool seNegativo, seZero, sePositivo;
    };
    const Caso casos[] = {
        {kImprimirSempre, true, true, true},
        {kImprimirDiferenteZero, true, false, true},
        {kImprimirMaiorZero, false, false, true},
        {kImprimirMaiorIgualZero, false, true, true},
        {kImprimirMenorZero, true, false, false},
        {kImprimirMenorIgualZero, true, true, false},
        {kImprimirSomenteTitulo, true, true, true},
        {0, true, true, true}, // codes outside the list answer as "Sempre"
        {8, true, true, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Util::PossoImprimirPeloSaldo(c.imprimir, negativo), c.seNegativo) << c.imprimir;
        EXPECT_EQ(Util::PossoImprimirPeloSaldo(c.imprimir, zero), c.seZero) << c.imprimir;
        EXPECT_EQ(Util::PossoImprimirPeloSaldo(c.imprimir, positivo), c.sePositivo) << c.imprimir;
        // The balance decides, whatever the movement.
        EXPECT_EQ(Util::PossoImprimirPeloSaldo(c.imprimir, zero, Decimal(1)), c.seZero) << c.imprimir;
        // Here the movement has the opposite sign and is larger than the balance. With
        // kImprimirMaiorZero, 0.01 still prints despite a movement of -5; adding the two would
        // give -4.99 and the wrong answer.
        EXPECT_EQ(Util::PossoImprimirPeloSaldo(c.imprimir, positivo, Decimal(-5)), c.sePositivo)
            << c.imprimir;
    }
    // The balance check answers true for both kImprimirSempre and kImprimirSomenteTitulo, so this
    // separate query is what tells a title-only line apart. Codes outside the list print, but do
    // not count as title-only.
    EXPECT_TRUE(Util::SomenteTitulo(kImprimirSomenteTitulo));
    for (int imprimir : {0, 1, 2, 6, 8})
        EXPECT_FALSE(Util::SomenteTitulo(imprimir)) << imprimir;
}

// The calculation code decides whether the printing condition matters at all. With
// kImprimirMaiorZero and -150, kCalcularSempre gives true, while kCalcularQuandoImprimir gives
// false because -150 is not above zero.
TEST(TnUtilDemonstContabil, CalcularPeloSaldo) {
    // A default Decimal is used as zero; the kImprimirDiferenteZero row that follows the printing
    // condition depends on it comparing equal to zero.
    const Decimal zero;
    const Decimal negativo(-150);
    struct Caso {
        int imprimir, calcular;
        Decimal saldo;
        bool calcula;
    };
    const Caso casos[] = {
        // "Sempre" calculates lines that are not printed
        {kImprimirMaiorZero, kCalcularSempre, negativo, true},
        {kImprimirDiferenteZero, kCalcularSempre, zero, true},
        // "Apenas quando imprimir" follows the printing condition
        {kImprimirMaiorZero, kCalcularQuandoImprimir, negativo, false},
        {kImprimirMenorZero, kCalcularQuandoImprimir, negativo, true},
        {kImprimirDiferenteZero, kCalcularQuandoImprimir, zero, false},
        {kImprimirSempre, kCalcularQuandoImprimir, zero, true},
        {kImprimirSomenteTitulo, kCalcularQuandoImprimir, negativo, true},
        // a code outside the list answers as "Sempre"
        {kImprimirMaiorZero, 0, negativo, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Util::PossoCalcularEImpirmirPeloSaldo(c.imprimir, c.calcular, c.saldo, Decimal()),
                  c.calcula)
            << c.imprimir << "/" << c.calcular << " " << c.saldo.ToString();
}

// An exception code names the regimes to leave out. The unknown regime prints in every row, so a
// company whose regime was not found loses no lines, and the codes 0 and 8 exclude nothing.
TEST(TnUtilDemonstContabil, ImprimirPeloRegime) {
    // Regimes: unknown, Simples Nacional, Lucro Presumido, Lucro Real.
    const std::array<int, 4> regimes{kRegimeDesconhecido, kRegimeSimplesNacional, kRegimeLucroPresumido,
                                     kRegimeLucroReal};
    struct Caso {
        int impRegime;
        std::array<bool, 4> imprime;
    };
    // The four flags follow the order of the regimes array. kRegimeExcetoSimplesReal, for
    // instance, is true, false, true, false: only the unknown regime and Lucro Presumido print.
    const Caso casos[] = {
        {kRegimeImprimirSempre, {true, true, true, true}},
        {kRegimeExcetoSimples, {true, false, true, true}},
        {kRegimeExcetoPresumido, {true, true, false, true}},
        {kRegimeExcetoReal, {true, true, true, false}},
        {kRegimeExcetoSimplesPresumido, {true, false, false, true}},
        {kRegimeExcetoSimplesReal, {true, false, true, false}},
        {kRegimeExcetoPresumidoReal, {true, true, false, false}},
        {0, {true, true, true, true}},
        {8, {true, true, true, true}},
    };
    for (const auto& c : casos)
        for (std::size_t i = 0; i < regimes.size(); ++i)
            EXPECT_EQ(Util::PossoImprimirPeloRegime(c.impRegime, regimes[i]), c.imprime[i])
                << "código " << c.impRegime << " regime " << regimes[i];
}

// GoogleTest builds a new fixture for each test, so rows and loaded state do not carry over from
// one to the next.
class TnUtilDemonstContabilBanco : public ::testing::Test {
protected:
    void SetUp() override {
        con = banco.Conectar();
        std::vector<TabelaDef> tabelas;
        for (const char* nome : {"REGIMETRIBUTARIOEMPRESA", "CFGPLANOESPEC", "CFGPLANOPADRAO"}) {
            const TabelaDef* t = RegistroEsquema::Instancia().Achar(nome);
            // A fatal failure here ends SetUp before the null pointer is dereferenced, and
            // GoogleTest then skips the test body.
            ASSERT_NE(t, nullptr) << nome;
            tabelas.push_back(*t);
        }
        GarantirEsquema(*con, tabelas);
    }

    // The database is declared before its connection, so the connection is destroyed first.
    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con;
};

// The regime in force is the one with the latest start not after the given date. Company 4 starts
// Simples Nacional on 2019-01-01 and Lucro Real on 2025-01-01, so 2024-12-31 still gives the first
// and the next day gives the second.
TEST_F(TnUtilDemonstContabilBanco, RegimeDaEmpresaNaData) {
    for (const auto& [inicio, regime] :
         {std::pair{Data(2019, 1, 1), kRegimeSimplesNacional}, std::pair{Data(2025, 1, 1), kRegimeLucroReal}})
        ExecutarSQLDireto(
            *con,
            "INSERT INTO REGIMETRIBUTARIOEMPRESA (CODIGOEMPRESA, DATAINICIAL, REGIMETRIBUTARIO) "
            "VALUES (4, :pD, :pR)",
            {inicio, regime});
    Util util(*con);
    // Nothing loaded: no regime is excepted.
    EXPECT_EQ(util.Regime(), kRegimeDesconhecido);
    EXPECT_TRUE(util.PossoImprimirPeloRegime(kRegimeExcetoSimples));

    struct Caso {
        int empresa;
        Data data;
        int regime;
        bool excetoSimples, excetoReal;
    };
    const Caso casos[] = {
        {4, Data(2018, 12, 31), kRegimeDesconhecido, true, true},
        {4, Data(2019, 1, 1), kRegimeSimplesNacional, false, true},
        {4, Data(2024, 12, 31), kRegimeSimplesNacional, false, true},
        {4, Data(2025, 1, 1), kRegimeLucroReal, true, false},
        {5, Data(2025, 1, 1), kRegimeDesconhecido, true, true},
    };
    // The same utility serves every row. Company 5 comes right after a Lucro Real result, so its
    // unknown regime shows that a load finding nothing also clears the earlier answer.
    for (const auto& c : casos) {
        util.CarregarRegimeEmpresa(c.empresa, c.data);
        EXPECT_EQ(util.Regime(), c.regime) << c.empresa << " " << c.data.ToString();
        EXPECT_EQ(util.PossoImprimirPeloRegime(kRegimeExcetoSimples), c.excetoSimples) << c.data.ToString();
        EXPECT_EQ(util.PossoImprimirPeloRegime(kRegimeExcetoReal), c.excetoReal) << c.data.ToString();
        EXPECT_TRUE(util.PossoImprimirPeloRegime(kRegimeImprimirSempre));
    }
}

TEST_F(TnUtilDemonstContabilBanco, PlanosDasDemonstracoesDoPlanoEspecificoEDoPadrao) {
    // Company 1: DRE 10, DOAR null, DVA 0, DFCD 12, DFCI null, DLPA 14, DRA 15.
    ExecutarSQLDireto(
        *con, "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODRE, CODIGODOAR, CODIGODVA, "
              "CODIGODFCD, CODIGODFCI, CODIGODLPA, CODIGODRA) VALUES (1, 10, NULL, 0, 12, NULL, 14, 15)");
    // Company 2 and standard chart 7: DOAR only.
    ExecutarSQLDireto(*con, "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CODIGODOAR) VALUES (2, 20)");
    ExecutarSQLDireto(*con, "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, CODIGODOAR) VALUES (7, 30)");

    Util util(*con);
    // Reads all seven plan codes, with code k stored at index k - 1, and checks on the way that a
    // statement counts as used exactly when its plan code is above zero. The capture is by
    // reference, so each call sees the latest load.
    const auto codigos = [&] {
        std::array<int, 7> r{};
        for (int k = 1; k <= Util::DemonstCount(); ++k) {
            r[static_cast<std::size_t>(k - 1)] = util.CodigoDemonst(k);
            EXPECT_EQ(util.UsaDemonst(k), util.CodigoDemonst(k) > 0) << k;
        }
        return r;
    };
    // Nothing loaded: no statement is used.
    EXPECT_EQ(codigos(), (std::array<int, 7>{}));

    util.AtualizarDemonstrativosPlanoEspec(1);
    // The NULL columns DOAR and DFCI read as 0, the same as the stored 0 of DVA.
    EXPECT_EQ(codigos(), (std::array<int, 7>{10, 0, 0, 12, 0, 14, 15}));
    EXPECT_TRUE(util.UsaDemonst(kDemonstDRA));
    EXPECT_FALSE(util.UsaDemonst(kDemonstDVA)); // a plan code of 0 names no plan

    // Each load replaces the previous one.
    util.AtualizarDemonstrativosPlanoEspec(2);
    EXPECT_EQ(codigos(), (std::array<int, 7>{0, 20, 0, 0, 0, 0, 0}));
    util.AtualizarDemonstrativosPlanoPadrao(7);
    EXPECT_EQ(codigos(), (std::array<int, 7>{0, 30, 0, 0, 0, 0, 0}));
    // Company 1 is loaded again so that there are nonzero codes to clear; otherwise the zeros
    // expected for company 3 could simply be left over from before.
    util.AtualizarDemonstrativosPlanoEspec(1);
    util.AtualizarDemonstrativosPlanoEspec(3); // a company without configuration
    EXPECT_EQ(codigos(), (std::array<int, 7>{}));
    util.AtualizarDemonstrativosPlanoPadrao(8);
    EXPECT_EQ(codigos(), (std::array<int, 7>{}));

    // An invalid code throws even when nothing is loaded, so it cannot be mistaken for a statement
    // that is not in use.
    EXPECT_THROW(util.UsaDemonst(0), EDemonstrativoInvalido);
    EXPECT_THROW(util.CodigoDemonst(8), EDemonstrativoInvalido);
}

} // namespace
} // namespace fw
