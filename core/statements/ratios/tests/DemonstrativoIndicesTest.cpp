// The financial-ratio statement on a small company, yearly from 01/01/2023 to 30/06/2024 (periods "2023"
// and "Junho/2024"). Accounts (debit nature) 11, 12, 13, 14, 15 against 21:
//   11: 100.00 on 01/05/2023 and 101.24 on 01/03/2024; 12: 1.00, 13: 1.00 and 14: 3.00 on 02/01/2023;
//   15 never moves.
// Ratios: 1 average of 11 / current of 12 (2023: 50.00, 2024: (100.00 + 201.24) / 2 = 150.62); 2 current
// of 13 / current of 14 as a percentage (33.33); 3 over 15 (always 0: no row); 4 deactivated; 5 13 minus
// 14 over 12 (-2.00).

#include "core/statements/ratios/VornDPDemonstrativoIndices_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/reports/DocumentoDemonstracao.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DocumentosLidos.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// Seeds a small ledger and its ratio definitions in a test database, runs the statement on them
// with parameters given as text, and checks the calculation, the result grid, the document and the
// PDF made from it. SetUp writes the rows before each test; Consultar lays a test's own parameters
// over a yearly default, runs the process and returns the module whose results the test reads. The
// session is a fixture member, and the mode set on it must be in place before Consultar runs,
// because it decides whether results come out as numbers or text. The expected figures follow from
// the entries in SetUp, so changing an amount there affects several tests.
class DemonstrativoIndicesTest : public ::testing::Test {
protected:
    // The inserts run from owner to dependent: company, establishment, chart, entries, ratios and
    // then ratio components, so each row refers only to keys already written.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Comércio')");
        Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) VALUES (1, 1, '11222333000181')");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, TIPOGRUPO1, TIPOGRUPO2) "
            "VALUES "
            "(1, 1, -1, 1, 2)");
        // The first digit of the classification picks the group, and the natures agree with the
        // row above: group 1 is 1 and group 2 is -1. Account 15 exists but gets no entry, which
        // gives ratio 3 a valid account with a zero balance instead of a missing one.
        for (const auto& [conta, classif, natureza] :
             std::vector<std::tuple<int, const char*, int>>{{11, "1.1", 1},
                                                            {12, "1.2", 1},
                                                            {13, "1.3", 1},
                                                            {14, "1.4", 1},
                                                            {15, "1.5", 1},
                                                            {21, "2.1", -1}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO) VALUES (1, :pConta, :pClassif, 2, :pDescr, "
                "0, "
                "'LN', :pNatureza)",
                {conta, classif, fmt::format("Conta {}", conta), natureza});
        // Account 11 opens 2023 at zero and closes it at 100.00, so its average is (0 + 100.00) /
        // 2 = 50.00. It opens 2024 at 100.00 and closes at 201.24, which gives 150.62. Account 12
        // stays at 1.00, so dividing by it leaves these figures unchanged.
        Lancamento(1, {2023, 5, 1}, 11, "100");
        Lancamento(2, {2024, 3, 1}, 11, "101.24");
        Lancamento(3, {2023, 1, 2}, 12, "1");
        Lancamento(4, {2023, 1, 2}, 13, "1");
        Lancamento(5, {2023, 1, 2}, 14, "3");
        // Ratio 2 has result type 2, the percentage. Ratio 4 is the one with ORIGEMDADO 0; its
        // components, 13 over 12, would give 1.00, so only its status can explain a missing row.
        Sql("INSERT INTO PLESPINDICE (CODIGOEMPRESA, CODIGOINDICE, DESCRINDICE, TIPORESULTADO, "
            "NUMERODECIMAL, "
            "ORIGEMDADO) VALUES (1, 1, 'Média', 1, 2, 2), (1, 2, 'Percentual', 2, 2, 2), (1, 3, 'Sem "
            "divisor', "
            "1, 2, 2), (1, 4, 'Desativado', 1, 2, 0), (1, 5, 'Diferença', 1, 2, 2)");
        // (ratio, seq, 2 dividend / 1 divisor, account, balance kind, 1 add / 2 subtract)
        for (const auto& [indice, seq, tipo, conta, saldo, operacao] :
             std::vector<std::tuple<int, int, int, int, int, int>>{{1, 1, 2, 11, 6, 1},
                                                                   {1, 2, 1, 12, 5, 1},
                                                                   {2, 1, 2, 13, 5, 1},
                                                                   {2, 2, 1, 14, 5, 1},
                                                                   {3, 1, 2, 13, 5, 1},
                                                                   {3, 2, 1, 15, 5, 1},
                                                                   {4, 1, 2, 13, 5, 1},
                                                                   {4, 2, 1, 12, 5, 1},
                                                                   {5, 1, 2, 13, 5, 1},
                                                                   {5, 2, 2, 14, 5, 2},
                                                                   {5, 3, 1, 12, 5, 1}})
            Sql("INSERT INTO PLESPINDICESEQ (CODIGOEMPRESA, CODIGOINDICE, SEQ, TIPOINDICE, CONTACTB, "
                "TIPOSALDO, "
                "OPERACAO) VALUES (1, :pIndice, :pSeq, :pTipo, :pConta, :pSaldo, :pOperacao)",
                {indice, seq, tipo, conta, saldo, operacao});
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Credits account 21 for the same amount that it debits to `deb`, so every entry balances. The
    // amount is text with a decimal point and is parsed as a Decimal, which keeps 101.24 exact.
    void Lancamento(int chave, Data data, int deb, const char* valor) {
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB) VALUES (1, :pChave, 1, :pData, "
            ":pDeb, 21, "
            ":pValor, 'LN', 1)",
            {chave, data, deb, Decimal::Parse(valor)});
    }

    // Runs the statement and returns the module with its results still loaded. The defaults are
    // valid for a yearly grouping, so a test passes only what it wants to change.
    TVornDPDemonstrativoIndices& Consultar(Parametros extras = {}) {
        auto& p = fw::CriarDMComo<TVornDPDemonstrativoIndices>("TVornDPDemonstrativoIndices");
        Parametros parametros{{"pCodigoEmpresa", "1"},
                              {"pAgruparPeriodo", "5"},
                              {"pDataInicial", "01/01/2023"},
                              {"pDataFinal", "30/06/2024"}};
        // The extras go after the defaults, so a name given twice depends on the later value
        // winning: with pAgruparPeriodo 5 and then 2, the run is monthly.
        for (const auto& e : extras)
            parametros.push_back(e);
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    // What the browser gets of a run over the fixture's three ratios.
    static void ResultadosEmTexto(TVornDPDemonstrativoIndices& p) {
        auto& ds = *p.Calculo().Indices();
        // Tells a ratio without a row ("sem linha") from a row whose period is empty ("vazio"), so
        // a failed comparison shows which one happened. Locate moves the cursor of the shared
        // dataset, and the field is read from the row it stops on.
        const auto texto = [&](int indice, const char* periodo) -> std::string {
            if (!ds.Locate("CodigoIndice", {fw::Variant(indice)})) return "sem linha";
            const auto& f = ds.FieldByName(std::string(periodo) + "Resultado");
            return f.IsNull() ? "vazio" : f.AsString();
        };
        EXPECT_EQ(texto(1, "01012023"), "50,00");
        EXPECT_EQ(texto(1, "01012024"), "150,62");
        EXPECT_EQ(texto(2, "01012024"), "33,33%") << "percentual";
        EXPECT_EQ(texto(5, "01012024"), "-2,00");

        // Three rows remain of the five ratios: 1, 2 and 5. Ratio 3 has a zero divisor in both
        // periods and ratio 4 is deactivated.
        auto& grade = p.Resultado("nClientDataSet");
        EXPECT_EQ(grade.RecordCount(), 3);
        // Collects the visible columns in field order, so the comparison also fixes their
        // sequence. The dividend and divisor columns must not appear in this list.
        std::vector<std::string> visiveis;
        for (const auto& f : grade.Fields())
            if (f.Visible()) visiveis.push_back(f.Nome());
        const std::vector<std::string> esperados{"DescrIndice", "01012023Resultado", "01012024Resultado"};
        EXPECT_EQ(visiveis, esperados);
        ASSERT_TRUE(grade.Locate("CodigoIndice", {fw::Variant(2)}));
        EXPECT_EQ(grade.FieldByName("01012024Resultado").AsString(), "33,33%");

        const auto* documentos = fw::reports::DocumentosDoProcesso(p);
        ASSERT_NE(documentos, nullptr);
        // A document row has three values per period, so index 5 is the result of the second
        // period: 1 * 3 + 2. Row 1 is ratio 2, and its value is the number 33.33 without the
        // percent sign that the grid shows.
        const auto& linhas = documentos->front().linhas;
        ASSERT_EQ(linhas.size(), 3U);
        ASSERT_TRUE(linhas[1].valores[5].has_value());
        EXPECT_EQ(linhas[0].valores[5]->ToStringBR(2), "150,62");
        EXPECT_EQ(linhas[1].valores[5]->ToStringBR(2), "33,33");
    }

    // The order of these members matters: the session is built from the database's connection, the
    // scope from the session, and `con` refers to a connection obtained from the session. They are
    // destroyed in reverse, so the database outlives its users.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Each case changes the valid defaults just enough to break one rule, and checks both the
// parameter that is blamed and the whole message, so any change of wording has to be made here
// too.
TEST_F(DemonstrativoIndicesTest, ValidacaoNaOrdem) {
    struct Caso {
        Parametros parametros;
        const char* item;
        const char* mensagem;
    };
    // The second case also fixes the order of the checks. 01/07/2024 is later than the default
    // final date and is not the first day of a year either, yet the expected error is the one
    // about the dates being reversed, so that check has to come first.
    const std::vector<Caso> casos{
        {{{"pCodigoEmpresa", "0"}}, "pCodigoEmpresa", "Valor inválido para código da empresa!"},
        {{{"pDataInicial", "01/07/2024"}}, "pDataFinal", "A data inicial não pode ser maior que a final."},
        {{{"pAgruparPeriodo", "3"}, {"pDataInicial", "01/02/2023"}},
         "pDataInicial",
         "Competência inicial inválida para períodos trimestrais!"},
        {{{"pAgruparPeriodo", "3"}, {"pDataFinal", "31/05/2024"}},
         "pDataFinal",
         "Competência final inválida para períodos trimestrais!"},
        {{{"pAgruparPeriodo", "4"}, {"pDataInicial", "01/04/2023"}},
         "pDataInicial",
         "Competência inicial inválida para períodos semestrais!"},
        {{{"pAgruparPeriodo", "4"}, {"pDataFinal", "31/03/2024"}},
         "pDataFinal",
         "Competência final inválida para períodos semestrais!"},
        {{{"pDataInicial", "01/02/2023"}},
         "pDataInicial",
         "A competência inicial deve correponder ao primeiro dia e mês do ano!"},
        {{{"pAgruparPeriodo", "2"}, {"pDataInicial", "02/01/2023"}},
         "pDataInicial",
         "Competência inicial inválida. O dia informado na competência deve corresponder ao primeiro dia do "
         "mês!"},
        {{{"pAgruparPeriodo", "2"}, {"pDataFinal", "30/05/2024"}},
         "pDataFinal",
         "Competência final inválida. O dia informado na competência deve corresponder ao último dia do "
         "mês!"},
    };
    // A run that is accepted is recorded as a failure and the loop goes on to the next case. Only
    // fw::EnParam is caught, so an exception of another type ends the test instead of passing as a
    // validation error.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        try {
            Consultar(c.parametros);
            ADD_FAILURE() << "aceito";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item);
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
    }
}

TEST_F(DemonstrativoIndicesTest, ResultadosPorPeriodoAnual) {
    auto& p = Consultar();
    const auto& calc = p.Calculo();
    // 01/01/2023 to 30/06/2024 gives one full year and one cut short. The second is still keyed by
    // 01/01/2024, which is why its fields begin with 01012024, while its caption names the last
    // month covered.
    ASSERT_EQ(calc.Periodos().size(), 2U);
    EXPECT_EQ(calc.RotuloPeriodo(calc.Periodos()[0]), "2023");
    EXPECT_EQ(calc.RotuloPeriodo(calc.Periodos()[1]), "Junho/2024");
    auto& ds = *calc.Indices();
    // Reads the result as a Decimal, since in this mode the field holds a number; ratio 2
    // therefore reads "33,33" without a percent sign.
    const auto resultado = [&](int indice, const char* periodo) -> std::string {
        if (!ds.Locate("CodigoIndice", {fw::Variant(indice)})) return "sem linha";
        const auto& f = ds.FieldByName(std::string(periodo) + "Resultado");
        return f.IsNull() ? "vazio" : f.AsDecimal().ToStringBR(2);
    };
    EXPECT_EQ(resultado(1, "01012023"), "50,00");
    EXPECT_EQ(resultado(1, "01012024"), "150,62") << "média (100,00 + 201,24) / 2 em 2 casas";
    EXPECT_EQ(resultado(2, "01012024"), "33,33") << "1 / 3 em percentual";
    EXPECT_EQ(resultado(3, "01012024"), "sem linha") << "divisor zero em todos os períodos";
    EXPECT_EQ(resultado(4, "01012024"), "sem linha") << "índice desativado";
    EXPECT_EQ(resultado(5, "01012024"), "-2,00") << "a operação Diminuir subtrai";
    // The dividend equals the result only because the divisor is 1.00. The check shows that the
    // average is taken while the dividend is formed, before the division.
    ASSERT_TRUE(ds.Locate("CodigoIndice", {fw::Variant(1)}));
    EXPECT_EQ(ds.FieldByName("01012024Dividendo").AsDecimal().ToStringBR(2), "150,62");

    const auto* documentos = fw::reports::DocumentosDoProcesso(p);
    ASSERT_NE(documentos, nullptr);
    // Two periods with three columns each make six, and the last is the result of the shortened
    // year. The three rows are the ratios that also have a row in the dataset.
    EXPECT_EQ(documentos->front().colunas.size(), 6U);
    EXPECT_EQ(documentos->front().colunas[5], "Junho/2024 Resultado");
    EXPECT_EQ(documentos->front().linhas.size(), 3U);
}

// In the browser (a cloud session or a web one) the results are the texts of their kind, the grid shows only
// the ratio and its results, and the document keeps the numbers.
TEST_F(DemonstrativoIndicesTest, ResultadosEmTextoNaNuvem) {
    for (const bool nuvem : {true, false}) {
        SCOPED_TRACE(nuvem ? "cloud" : "web");
        // Turns on one condition at a time: cloud with the desktop mode, then the web mode without
        // cloud. Either one alone must give the formatted texts.
        sessao.SetCloud(nuvem);
        sessao.SetModo(nuvem ? fw::ModoExecucao::Desktop : fw::ModoExecucao::Web);
        ResultadosEmTexto(Consultar());
    }
}

// However many periods, the PDF keeps every column on the page and apart from the others: each caption is
// printed, no word leaves the page and no two words overprint.
TEST_F(DemonstrativoIndicesTest, PDFComTodasAsColunasNaPagina) {
    // The expected count is three columns per period. From 01/01/2023 to 30/06/2024 there are 2
    // years, 3 half-years or 18 months, hence 6, 9 and 54.
    const struct {
        const char* agrupamento;
        std::size_t colunas;
    } casos[] = {{"5", 6}, {"4", 9}, {"2", 54}};
    fw::teste::PastaTemporaria pasta;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.agrupamento);
        auto& p = Consultar({{"pAgruparPeriodo", c.agrupamento}});
        const auto* documentos = fw::reports::DocumentosDoProcesso(p);
        ASSERT_NE(documentos, nullptr);
        const auto& colunas = documentos->front().colunas;
        ASSERT_EQ(colunas.size(), c.colunas);
        const auto arquivo = pasta.Criar(fmt::format("indices{}.pdf", c.agrupamento),
                                         fw::reports::DocumentosParaPDF(*documentos));
        const auto palavras = fw::teste::PalavrasPDF(arquivo);
        ASSERT_FALSE(palavras.empty());
        std::map<std::string, std::size_t> vezes;
        // Counts each printed word for the caption checks below and, in the same pass, requires
        // its box to lie within the page it was printed on.
        for (const auto& w : palavras) {
            ++vezes[w.texto];
            EXPECT_TRUE(w.xMin >= 0 && w.yMin >= 0 && w.xMax <= w.larguraPagina && w.yMax <= w.alturaPagina)
                << "\"" << w.texto << "\" fora da página " << w.pagina << " (" << w.xMin << ", " << w.xMax
                << ")";
        }
        // Compares each word with the later ones on its page. The inner loop stops at the first
        // word of another page, so it relies on the words being grouped by page.
        for (std::size_t i = 0; i < palavras.size(); ++i)
            for (std::size_t j = i + 1; j < palavras.size() && palavras[j].pagina == palavras[i].pagina;
                 ++j) {
                const auto& a = palavras[i];
                const auto& b = palavras[j];
                // Two boxes collide only if they share more than 0.5 on both axes. Boxes ending at
                // 100.3 and starting at 100.0 share 0.3 and pass, which leaves room for neighbours
                // that merely touch.
                const bool sobrepostas = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) > 0.5 &&
                                         std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin) > 0.5;
                EXPECT_FALSE(sobrepostas)
                    << "\"" << a.texto << "\" sobre \"" << b.texto << "\" na página " << a.pagina;
            }
        // The period of every caption, once per amount column at least (the headings repeat per page).
        std::map<std::string, std::size_t> periodos;
        // Counts captions by their first word, because the PDF is read word by word. "Janeiro
        // 2023" and "Janeiro 2024" both count as "Janeiro", so the monthly run expects it at least
        // 2 * 3 = 6 times, and "Julho", which occurs in one year, at least 3 times.
        for (const auto& coluna : colunas)
            ++periodos[coluna.substr(0, coluna.find(' '))];
        // A word that was never printed is created here with a count of 0, so a lost caption fails
        // the comparison.
        for (const auto& [periodo, n] : periodos)
            EXPECT_GE(vezes[periodo], n) << periodo;
        // These descriptions are single words, so each can be looked up directly in the word
        // counts.
        for (const char* descricao : {"Média", "Percentual", "Diferença"})
            EXPECT_GE(vezes[descricao], 1U) << descricao;
    }
}

// Only the chosen ratios; a selection that is not an interval is refused before any query.
TEST_F(DemonstrativoIndicesTest, SelecaoDeIndices) {
    // Ratio 2 is one of the three that have a row in the default run, so a count of 1 comes from
    // the selection and not from empty results.
    auto& p = Consultar({{"pCodigoIndice", "2"}});
    auto& ds = *p.Calculo().Indices();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_THROW(Consultar({{"pCodigoIndice", "1 or 1=1"}}), fw::ENError);
}

} // namespace
} // namespace vorn
