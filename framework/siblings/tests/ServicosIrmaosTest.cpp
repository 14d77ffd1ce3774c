// The services over the sibling modules' tables: persons, municipalities, establishment short names,
// quotations and the company tax regime.

#include "framework/siblings/ControleCotacao.h"
#include "framework/siblings/TnApelidoEstab.h"
#include "framework/siblings/TnCodigoParticipanteSugestao.h"
#include "framework/siblings/TnUtilMunicipio.h"
#include "framework/siblings/TnUtilPessoa.h"
#include "framework/siblings/TnUtilTributacao.h"
#include "framework/siblings/tests/BaseIrmaos.h"

namespace fw::teste {
namespace {

// Adds nothing to the base; quotation tests have their own fixture further down because they need
// currencies and rates.
class ServicosIrmaosTest : public BaseIrmaos {};

// Follows one register through insert, update, lookup and refusal. The steps build on each other:
// the codes expected late in the test depend on the rows left by the earlier ones.
TEST_F(ServicosIrmaosTest, PessoaInseridaAlteradaEEncontradaPelaInscricao) {
    TnUtilPessoa pessoas(*con);
    const std::int64_t a = pessoas.AlterarInserirPessoa({.nome = "Aço Forte Siderurgia S.A.",
                                                         .tipoInscr = 2,
                                                         .inscrFederal = "72147316000111",
                                                         .numero = 2500,
                                                         .siglaEstado = "SC"});
    const std::int64_t b = pessoas.AlterarInserirPessoa(
        {.nome = "Maria Aparecida", .tipoInscr = 1, .inscrFederal = "440.317.554-65"});
    // Codes are handed out from 1 in an empty table.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    TnDMSQLDataSet sql(*con);
    // The id was given as bare digits, so this shows the formatting done on saving.
    EXPECT_EQ(sql.PegarValorCampo("PESSOA", "INSCRFEDERAL", "CODIGOPESSOA = 1").AsString(),
              "72.147.316/0001-11");
    // The e-mail was left empty in the call and is stored as null.
    EXPECT_TRUE(sql.PegarValorCampo("PESSOA", "EMAIL", "CODIGOPESSOA = 1").IsNull());

    // The same tax id written another way updates the same person, every field as given.
    EXPECT_EQ(pessoas.AlterarInserirPessoa({.nome = "Aço Forte S.A.",
                                            .tipoInscr = 2,
                                            .inscrFederal = "72.147.316/0001-11",
                                            .email = "aco@forte.com.br"}),
              a);
    EXPECT_EQ(Quantidade("PESSOA"), 2);
    EXPECT_EQ(sql.PegarValorCampo("PESSOA", "NOMEPESSOA", "CODIGOPESSOA = 1").AsString(), "Aço Forte S.A.");
    EXPECT_EQ(sql.PegarValorCampo("PESSOA", "EMAIL", "CODIGOPESSOA = 1").AsString(), "aco@forte.com.br");
    // The first save gave the number 2500 and the second left it out, so the update cleared it: a
    // save replaces the whole person instead of merging field by field.
    EXPECT_TRUE(sql.PegarValorCampo("PESSOA", "NUMENDERPESSOA", "CODIGOPESSOA = 1").IsNull());

    // Rows written elsewhere with bare digits are found too.
    ExecutarSQLDireto(*con,
                      "INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) VALUES (7, 'Sem máscara', "
                      "'89500382000126')");

    struct Caso {
        const char* inscricao;
        std::optional<std::int64_t> pessoa;
    };
    // Covers punctuated, bare and space-padded spellings of the same ids, the row stored without
    // punctuation, an id nobody has, and texts that are no tax id at all. The last of these holds
    // SQL characters and must simply find nobody.
    const Caso casos[] = {
        {"72.147.316/0001-11", a}, {"72147316000111", a},      {" 72.147.316/0001-11 ", a},
        {"44031755465", b},        {"440.317.554-65", b},      {"89.500.382/0001-26", 7},
        {"89500382000126", 7},     {"72.147.316/0002-00", {}}, {"", {}},
        {"não informado", {}},     {"' OR 1=1 --", {}},
    };
    // The suggestion has to agree with the register for every spelling, since it only forwards the
    // question.
    const TnCodigoParticipanteSugestao sugestao(*con);
    for (const auto& c : casos) {
        EXPECT_EQ(pessoas.EncontrarPessoaPorInscrFed(c.inscricao), c.pessoa) << c.inscricao;
        EXPECT_EQ(sugestao.TryGetPessoa(c.inscricao), c.pessoa) << c.inscricao;
    }

    // A person without a tax id is always a new one.
    EXPECT_EQ(pessoas.AlterarInserirPessoa({.nome = "Estrangeiro"}), 8);
    // The next code follows the highest one: the hand-made row 7 led to 8 and then 9, and the gap
    // from 3 to 6 stays open. Equal names do not join two persons.
    EXPECT_EQ(pessoas.AlterarInserirPessoa({.nome = "Estrangeiro"}), 9);
    // A name of spaces counts as empty, even with a tax id present.
    EXPECT_THROW(pessoas.AlterarInserirPessoa({.nome = "  ", .inscrFederal = "12345678909"}), ENError);
    // The rows are 1, 2, 7, 8 and 9; the refused person added none.
    EXPECT_EQ(Quantidade("PESSOA"), 5);
}

// Checks one hit with all its fields, then codes that must find nothing.
TEST_F(ServicosIrmaosTest, MunicipioPeloCodigoRais) {
    ExecutarSQLDireto(*con, "INSERT INTO MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS) "
                            "VALUES ('PR', 690, 'Curitiba', 4106902)");
    // Leaves CODIGORAIS null, so this row must not turn up for code 0 or any other.
    ExecutarSQLDireto(
        *con, "INSERT INTO MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC) VALUES ('PR', 1, 'Sem RAIS')");
    const TnUtilMunicipio municipios(*con);
    const auto m = municipios.EncontrarMunicipioCodigoRais(4106902);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->siglaEstado, "PR");
    EXPECT_EQ(m->codigoMunic, 690);
    EXPECT_EQ(m->nome, "Curitiba");
    EXPECT_EQ(m->codigoRais, 4106902);
    // The first code is well formed but not registered, so it reaches the query; 0 and -1 are
    // turned away before it.
    for (std::int64_t desconhecido : {3550308, 0, -1})
        EXPECT_FALSE(municipios.EncontrarMunicipioCodigoRais(desconhecido)) << desconhecido;
}

// Checks the short name and its fallback, and then that answers are kept until Limpar is called.
TEST_F(ServicosIrmaosTest, ApelidoDaFilialGuardadoAteLimpar) {
    ExecutarSQLDireto(*con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    ExecutarSQLDireto(*con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) "
                            "VALUES (1, 1, 'Matriz Campinas', 'MATRIZ')");
    // A short name of spaces only counts as missing, as the null one of establishment 3 does; both
    // fall back to NOMEESTAB.
    ExecutarSQLDireto(*con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) "
                            "VALUES (1, 2, 'Filial Ribeirão', '  ')");
    ExecutarSQLDireto(
        *con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB) VALUES (1, 3, 'Filial Sul')");
    TnApelidoEstab apelidos(*con);
    struct Caso {
        int empresa, estab;
        const char* apelido;
    };
    // An establishment or company that does not exist answers an empty text, not an error.
    const Caso casos[] = {
        {1, 1, "MATRIZ"}, {1, 2, "Filial Ribeirão"}, {1, 3, "Filial Sul"}, {1, 9, ""}, {2, 1, ""}, {1, 0, ""},
        {1, -1, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(apelidos.Apelido(c.empresa, c.estab), c.apelido) << c.empresa << "/" << c.estab;

    // Changes the table behind the object's back. The old name must still come back, which proves
    // that the answer was kept and not read again.
    ExecutarSQLDireto(*con, "UPDATE ESTAB SET APELIDOESTAB = 'MATRIZ CPS' WHERE CODIGOESTAB = 1");
    EXPECT_EQ(apelidos.Apelido(1, 1), "MATRIZ");
    apelidos.Limpar();
    EXPECT_EQ(apelidos.Apelido(1, 1), "MATRIZ CPS");
}

// Prepares three currencies and a few dollar and euro rates whose gaps the tests rely on: a
// weekend, an unquoted month end, and no euro rate before 03/01. Changing a rate or a day here
// changes expected values in several tests.
class CotacaoTest : public BaseIrmaos {
protected:
    // These codes must match the CODIGOMOEDA values inserted in SetUp.
    static constexpr int kDolar = 1;
    static constexpr int kEuro = 2;

    void SetUp() override {
        // Must run first: it opens the connection and creates the tables that the inserts below
        // need.
        BaseIrmaos::SetUp();
        ExecutarSQLDireto(*con,
                          "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (0, 'Real', 0)");
        ExecutarSQLDireto(*con,
                          "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (1, 'Dólar', 1)");
        ExecutarSQLDireto(*con,
                          "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (2, 'Euro', 1)");
        // 02/01/2025 is a Thursday; 04 and 05 are the weekend; 31/01 (Friday) has no quotation.
        Cotar(kDolar, Data(2025, 1, 2), "6.1000");
        Cotar(kDolar, Data(2025, 1, 3), "6.1500");
        Cotar(kDolar, Data(2025, 1, 6), "6.1200");
        Cotar(kDolar, Data(2025, 1, 30), "6.0500");
        Cotar(kEuro, Data(2025, 1, 3), "6.4000");
    }

    // Parses the rate from text into a Decimal, so no binary rounding enters the expected amounts.
    // The selling rate is left null.
    void Cotar(int moeda, Data data, const char* valor) {
        ExecutarSQLDireto(
            *con, "INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (:pM, :pD, :pV)",
            {moeda, data, Decimal::Parse(valor)});
    }
};

// A date without its own quotation takes the closest earlier one, however old.
TEST_F(CotacaoTest, CotacaoValidaNaDataOuAnterior) {
    ControleCotacao cotacao(*con);
    struct Caso {
        int moeda;
        Data data;
        const char* valor;
    };
    // On 06/01 the dollar has its own rate of 6.12 while the euro still uses 6.40 from 03/01. The
    // national currency is worth 1 even in 2000, long before any row.
    const Caso casos[] = {
        {kDolar, Data(2025, 1, 3), "6.15"}, // the day itself
        {kDolar, Data(2025, 1, 4), "6.15"}, // Saturday: Friday's
        {kDolar, Data(2025, 1, 5), "6.15"}, // Sunday: Friday's
        {kDolar, Data(2025, 1, 6), "6.12"}, // Monday
        {kDolar, Data(2025, 3, 1), "6.05"}, // long after the last one
        {kEuro, Data(2025, 1, 6), "6.4"},   // each currency its own days
        {kMoedaNacional, Data(2000, 1, 1), "1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cotacao.DadosCotacao(c.moeda, c.data), Decimal::Parse(c.valor))
            << c.moeda << " " << c.data.ToString();
    // Falling back to an earlier day is a valid answer and must not raise the indicator.
    EXPECT_FALSE(cotacao.CotacaoInvalida());
}

// A missing rate answers zero instead of raising an error, so the indicator is what tells a caller
// that a zero is not a real result. It gathers failures over several calls until it is cleared.
TEST_F(CotacaoTest, FaltaDeCotacaoLevantaOIndicadorQueFicaAteLimpar) {
    ControleCotacao cotacao(*con);
    // The first dollar quotation is of 02/01, so 01/01 has nothing to fall back on.
    EXPECT_EQ(cotacao.DadosCotacao(kDolar, Data(2025, 1, 1)), Decimal());
    EXPECT_TRUE(cotacao.CotacaoInvalida());
    // A later conversion with valid rates does not hide the earlier failure.
    EXPECT_EQ(
        cotacao.ConverterValorEmMoeda(Decimal::Parse("10.00"), kDolar, kMoedaNacional, Data(2025, 1, 3)),
        Decimal::Parse("61.50"));
    EXPECT_TRUE(cotacao.CotacaoInvalida());
    cotacao.LimparCotacaoInvalida();
    EXPECT_FALSE(cotacao.CotacaoInvalida());

    // Euro has no quotation on or before 02/01: nothing to convert with.
    EXPECT_EQ(cotacao.ConverterValorEmMoeda(Decimal::Parse("100.00"), kDolar, kEuro, Data(2025, 1, 2)),
              Decimal());
    // The dollar does have a rate on that day; one missing side is enough to fail the conversion.
    EXPECT_TRUE(cotacao.CotacaoInvalida());
    cotacao.LimparCotacaoInvalida();
    // Currency 99 is not registered and behaves like one without quotations.
    EXPECT_EQ(cotacao.DadosCotacao(99, Data(2025, 1, 3)), Decimal());
    EXPECT_TRUE(cotacao.CotacaoInvalida());
}

// Converts through the national currency: times the origin's rate, divided by the destination's,
// with the result rounded to cents.
TEST_F(CotacaoTest, ConversaoPeloRealExataAoCentavo) {
    ControleCotacao cotacao(*con);
    struct Caso {
        const char* valor;
        int origem, destino;
        Data data;
        const char* esperado;
    };
    // The cases near a half cent tell the rounding apart: 0.025 goes to 0.03, where rounding half
    // to even would give 0.02, and the negative case mirrors it. The dollar to dollar case shows
    // that equal currencies still round, 12.345 becoming 12.35.
    const Caso casos[] = {
        // 1000 x 6.15 / 6.40 = 960.9375
        {"1000.00", kDolar, kEuro, Data(2025, 1, 3), "960.94"},
        // Saturday: both at Friday's rates
        {"1000.00", kDolar, kEuro, Data(2025, 1, 4), "960.94"},
        // 6.40 / 6.15 = 1.04065...
        {"1.00", kEuro, kDolar, Data(2025, 1, 3), "1.04"},
        {"10.01", kDolar, kMoedaNacional, Data(2025, 1, 3), "61.56"},  // 61.5615
        {"100.00", kMoedaNacional, kDolar, Data(2025, 1, 3), "16.26"}, // 16.2601...
        // 0.16 / 6.40 = 0.025 exactly: half away from zero
        {"0.16", kMoedaNacional, kEuro, Data(2025, 1, 3), "0.03"},
        {"-0.16", kMoedaNacional, kEuro, Data(2025, 1, 3), "-0.03"},
        {"12.345", kDolar, kDolar, Data(2025, 1, 3), "12.35"},
        {"0", kDolar, kEuro, Data(2025, 1, 3), "0"},
    };
    for (const auto& c : casos) {
        const Decimal r = cotacao.ConverterValorEmMoeda(Decimal::Parse(c.valor), c.origem, c.destino, c.data);
        EXPECT_EQ(r, Decimal::Parse(c.esperado)) << c.valor << " " << c.origem << "->" << c.destino;
        // Equal values could still carry extra decimals, so the number of places is checked apart.
        EXPECT_LE(r.Scale(), 2) << r.ToString();
    }
    // Converting a zero or between equal currencies is no failure either.
    EXPECT_FALSE(cotacao.CotacaoInvalida());
}

// Checks which day's quotation applies for each type of date rule, with and without a chosen
// currency.
TEST_F(CotacaoTest, DataValidaDaCotacaoPorTipo) {
    const ControleCotacao cotacao(*con);
    struct Caso {
        int tipo;
        Data data;
        std::optional<int> moeda;
        Data esperada;
    };
    // For 06/01 without a currency the day stands, since the dollar is quoted on it; asking for
    // the euro goes back to 03/01. For 10/02 the month end is 31/01, which has no quotation, so
    // the answer is 30/01, or 03/01 for the euro. Types 0 and 9 match no rule and return the date
    // as given.
    const Caso casos[] = {
        {kCotacaoDiaOuAnterior, Data(2025, 1, 3), {}, Data(2025, 1, 3)},
        {kCotacaoDiaOuAnterior, Data(2025, 1, 5), {}, Data(2025, 1, 3)},
        {kCotacaoDiaOuAnterior, Data(2025, 1, 6), {}, Data(2025, 1, 6)},
        {kCotacaoDiaOuAnterior, Data(2025, 1, 6), kEuro, Data(2025, 1, 3)},
        {kCotacaoDiaOuAnterior, Data(2025, 1, 1), {}, Data(2025, 1, 1)}, // nothing before: the date
        {kCotacaoFimMesAnterior, Data(2025, 2, 10), {}, Data(2025, 1, 30)},
        {kCotacaoFimMesAnterior, Data(2025, 2, 10), kEuro, Data(2025, 1, 3)},
        {kCotacaoFimMesAnterior, Data(2025, 1, 15), {}, Data(2024, 12, 31)}, // nothing before: the month end
        {0, Data(2025, 1, 5), {}, Data(2025, 1, 5)},
        {9, Data(2025, 1, 5), {}, Data(2025, 1, 5)},
    };
    // The message prints -1 where the case names no currency.
    for (const auto& c : casos)
        EXPECT_EQ(cotacao.RetornaDataValidaCotacao(c.tipo, c.data, c.moeda), c.esperada)
            << c.tipo << " " << c.data.ToString() << " " << c.moeda.value_or(-1);
}

// Checks the regime around the change from one row to the next, and the inputs that must answer
// unknown.
TEST_F(ServicosIrmaosTest, RegimeTributarioNaData) {
    // Company 4 changes regime on 01/01/2025; company 5 holds a 7, which is no known regime.
    for (const auto& [empresa, inicio, regime] :
         {std::tuple{4, Data(2019, 1, 1), 1}, std::tuple{4, Data(2025, 1, 1), 2},
          std::tuple{5, Data(2020, 1, 1), 7}})
        ExecutarSQLDireto(
            *con,
            "INSERT INTO REGIMETRIBUTARIOEMPRESA (CODIGOEMPRESA, DATAINICIAL, REGIMETRIBUTARIO) "
            "VALUES (:pE, :pD, :pR)",
            {empresa, inicio, regime});
    const TnUtilTributacao tributacao(*con);
    struct Caso {
        int empresa;
        Data data;
        int regime;
    };
    // Both edges of each row count: a row applies from its own starting day, and 31/12/2024 still
    // belongs to the row of 2019. The day before the first row, a company without rows and an
    // empty date all answer unknown.
    const Caso casos[] = {
        {4, Data(2018, 12, 31), kRegimeDesconhecido},
        {4, Data(2019, 1, 1), kRegimeSimplesNacional},
        {4, Data(2024, 12, 31), kRegimeSimplesNacional},
        {4, Data(2025, 1, 1), kRegimeLucroPresumido},
        {4, Data(2030, 6, 30), kRegimeLucroPresumido},
        {3, Data(2025, 1, 1), kRegimeDesconhecido},
        {5, Data(2025, 1, 1), kRegimeDesconhecido}, // a value outside the three regimes
        {4, Data(), kRegimeDesconhecido},
    };
    for (const auto& c : casos)
        EXPECT_EQ(tributacao.RegimeNaData(c.empresa, c.data), c.regime)
            << c.empresa << " " << c.data.ToString();
}

} // namespace
} // namespace fw::teste
