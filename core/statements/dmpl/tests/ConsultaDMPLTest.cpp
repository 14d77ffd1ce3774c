// The DMPL of a small company on both databases, with hand-computed balances:
//   equity accounts 231 capital, 232 legal reserve, 233 retained earnings (credit nature); 11 cash, 31
//   revenue. Columns: Capital Social (ORDEM 1: 231), Reserva Legal (ORDEM 2: 232, detailed by history),
//   Lucro Acumulado (ORDEM 3: 233).
//   Entries: 10/12/2023 11/231 1000 (history 1); 01/03/2024 11/231 100 (1); 01/04/2024 231/11 30 (2);
//   01/06/2024 233/232 50 (2); 31/12/2024 31/233 200, a closing entry "ZZ" (3).
// For 2024: capital 1000 + 100 - 30 = 1070, reserve 50, retained earnings -50 + 200 = 150.

#include "core/statements/dmpl/VornDPConsultaDMPL_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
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

#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using Parametros = std::vector<std::pair<std::string, std::string>>;

// Each test starts from the same small set of books, adds what it needs with Sql or Lancamento,
// runs the statement through Consultar and compares the rows as flat text from Linhas. SaldoMotor
// gives a second source for the closing balances, computed by the balance engine itself.
class ConsultaDMPLTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Comércio'), (2, 'Beta')");
        Sql("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) VALUES (1, 1, '11222333000181'), "
            "(2, 1, NULL)");
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, TIPOGRUPO1, "
            "TIPOGRUPO2, TIPOGRUPO3) VALUES (1, 1, -1, -1, 1, 2, 3), (2, 1, -1, -1, 1, 2, 3)");
        // Both companies get the same five accounts, but only company 1 gets columns further down,
        // so company 2 serves as the case without configuration. A nature of -1 marks a credit
        // account, whose balance grows with credits and is shown as positive.
        for (int empresa : {1, 2})
            for (const auto& [conta, classif, natureza] :
                 std::vector<std::tuple<int, const char*, int>>{{11, "1.1", 1},
                                                                {231, "2.3.1", -1},
                                                                {232, "2.3.2", -1},
                                                                {233, "2.3.3", -1},
                                                                {31, "3.1", -1}})
                Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
                    "TIPOCONTACALC, TIPOCONTROLECONTABIL, NATURSALDO) VALUES (:pEmpresa, :pConta, :pClassif, "
                    "2, :pDescr, 0, 'LN', :pNatureza)",
                    {empresa, conta, classif, fmt::format("Conta {}", conta), natureza});
        Sql("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Integralização de capital'), "
            "(2, 'Movimentação de reservas'), (3, 'Transferência do resultado')");
        // Print rule 1 shows a column whatever its balance, so the tests that compare whole rows
        // do not depend on the other rules.
        Sql("INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) VALUES "
            "(1, 1, 10, 1, 1), (1, 4, 18, 1, 2), (1, 6, 22, 1, 3)");
        Sql("INSERT INTO CFGDMPLCONTA (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, CONTACTB, "
            "DETALHARHISTORICO) VALUES (1, 1, 10, 231, '0'), (1, 4, 18, 232, '1'), (1, 6, 22, 233, '0')");
        // The only entry before 2024; it makes up the whole opening balance of the default period
        // and is the only movement when 2023 is asked for as the previous period.
        Lancamento(1, {2023, 12, 10}, 11, 231, "1000", 1);
        Lancamento(2, {2024, 3, 1}, 11, 231, "100", 1);
        Lancamento(3, {2024, 4, 1}, 231, 11, "30", 2);
        // Shares history 2 with the entry before it, so both fall into one row: capital -30,
        // reserve 50, retained earnings -50, total -30.
        Lancamento(4, {2024, 6, 1}, 233, 232, "50", 2, "Ata de 01/06");
        Lancamento(5, {2024, 12, 31}, 31, 233, "200", 3, "", "ZZ");
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Writes one entry in establishment 1 with type 'LN'. An empty complement and a null origin
    // are stored as NULL, not as empty text; the currency test relies on this when it picks the
    // ordinary entries with CODIGOORIGLCTOCTB IS NULL. The key is given by the caller and has to
    // be free in that company.
    void Lancamento(int chave, Data data, int deb, int cred, const char* valor, int historico,
                    const std::string& complemento = {}, const char* origem = nullptr, int empresa = 1) {
        Sql("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB) VALUES "
            "(:pEmpresa, :pChave, 1, :pData, :pDeb, :pCred, :pValor, 'LN', :pHist, :pCompl, :pOrigem)",
            {empresa, chave, data, deb, cred, Decimal::Parse(valor), historico,
             complemento.empty() ? fw::Variant() : fw::Variant(complemento),
             origem ? fw::Variant(origem) : fw::Variant()});
    }

    // Runs the statement for company 1 and the year 2024 unless extras say otherwise. A text that
    // cannot be converted or a refused parameter comes out of here as an exception, before a
    // result is returned.
    TVornDPConsultaDMPL& Consultar(Parametros extras = {}) {
        auto& p = fw::CriarDMComo<TVornDPConsultaDMPL>("TVornDPConsultaDMPL");
        Parametros parametros{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}};
        // The extras go after the defaults, so a name given twice ends with the caller's value:
        // {"pCodigoEmpresa", "2"} replaces the "1" above.
        parametros.insert(parametros.end(), extras.begin(), extras.end());
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    // Each row as "history|col1|col2|...|Total", amounts without trailing zeros, empty cells blank.
    static std::vector<std::string> Linhas(TVornDPConsultaDMPL& p) {
        std::vector<std::string> linhas;
        auto& ds = p.DatasetDados();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            std::string linha;
            // A NULL cell adds only its separator, which keeps an empty cell apart from a zero:
            // "100|||100" has two columns without movement, while an opening row shows
            // "1000|0|0|1000". The first field has to hold text, because the separator is left out
            // while the line is still empty.
            for (auto& f : ds.Fields())
                linha += (linha.empty() ? "" : "|") + (f.IsNull() ? std::string() : SemZeros(f.AsString()));
            linhas.push_back(linha);
        }
        return linhas;
    }

    // Text without a point is returned untouched, otherwise "1000" would shrink to "1". With a
    // point, "1070.00" loses its zeros and then the point, giving "1070", so the expected rows do
    // not depend on how many decimals a field carries.
    static std::string SemZeros(std::string texto) {
        if (texto.find('.') == std::string::npos) return texto;
        while (texto.ends_with('0'))
            texto.pop_back();
        if (texto.ends_with('.')) texto.pop_back();
        return texto;
    }

    // The balance engine's current balance of an account at the end of 2024, all origins included.
    Decimal SaldoMotor(int conta) {
        auto& motor = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoCtbIndividual", nullptr, "teste");
        motor.LimparParamsINI();
        motor.AplicarTextos(
            {{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/12/2024"}});
        motor.Executar();
        auto& cds = motor.Componente<fw::TnClientDataSet>("nClientDataSet");
        for (cds.First(); !cds.Eof(); cds.Next())
            if (cds.FieldByName("CONTACTB").AsInt64() == conta)
                return cds.FieldByName("SALDOATUAL").AsDecimal();
        // An account the engine does not list counts as zero, so a comparison with a column that
        // closed at zero would pass for a missing account too.
        return {};
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ConsultaDMPLTest, AberturaMaisMovimentosIgualAoFechamentoEAoMotor) {
    auto& p = Consultar();
    // The row totals can be followed across: 1000 opening, plus 100, minus 30, plus 200 gives
    // 1270, which is also 1070 + 50 + 150. Movement rows leave a cell blank where the column did
    // not move, while the balance rows write the zero.
    const std::vector<std::string> esperado{
        "Saldo em 31/12/2023|1000|0|0|1000",       "Integralização de capital|100|||100",
        "Movimentação de reservas|-30|50|-50|-30", "Transferência do resultado|||200|200",
        "Saldo em 31/12/2024|1070|50|150|1270",
    };
    EXPECT_EQ(Linhas(p), esperado);
    const auto& totais = p.DicTotal();
    // The closing totals are keyed by the column's ORDEM as text, the same name the column has as
    // a field of the dataset.
    for (const auto& [ordem, conta] :
         std::vector<std::pair<std::string, int>>{{"1", 231}, {"2", 232}, {"3", 233}}) {
        SCOPED_TRACE(ordem);
        ASSERT_TRUE(totais.contains(ordem));
        EXPECT_EQ(totais.at(ordem).Valor, SaldoMotor(conta)) << "o fechamento é o saldo do motor";
        // Column 2 opens at zero and moves only by the 50, so the flag has to come from movements
        // as well as from opening balances.
        EXPECT_TRUE(totais.at(ordem).MostraColuna);
    }
}

TEST_F(ConsultaDMPLTest, PeriodoAnteriorPrimeiroSemFechamentoProprio) {
    auto& p = Consultar({{"pIncluirPeriodoAnterior", "1"},
                         {"pDataInicialAnt", "01/01/2023"},
                         {"pDataFinalAnt", "31/12/2023"}});
    const auto linhas = Linhas(p);
    // Seven rows: the opening and one history of 2023, then the opening, three histories and
    // closing of 2024. The end of 2023 appears once, as the opening of the current period.
    ASSERT_EQ(linhas.size(), 7U);
    // The first 20 characters are the label, dated the day before the period starts, and its
    // separator; the amounts of this row are not compared.
    EXPECT_EQ(linhas[0].substr(0, 20), "Saldo em 31/12/2022|");
    EXPECT_EQ(linhas[1], "Integralização de capital|1000|||1000");
    EXPECT_EQ(linhas[2], "Saldo em 31/12/2023|1000|0|0|1000");
    // The 1000 of 2023 must not be counted both as a movement of the previous period and as the
    // current opening; if it were, capital would close at 2070 instead of 1070.
    EXPECT_EQ(linhas.back(), "Saldo em 31/12/2024|1070|50|150|1270") << "só o período atual fecha";
}

// Without a form (no panel rules at work): the previous period's dates follow the yes/no item, and a run
// that includes the period without its dates is refused on the first one, before anything is computed.
TEST_F(ConsultaDMPLTest, DatasDoPeriodoAnteriorSeguemOIncluir) {
    auto& p = fw::CriarDMComo<TVornDPConsultaDMPL>("TVornDPConsultaDMPL");
    // The item is switched on and off twice, so the test also covers the way back: dates that were
    // once required have to be released, and then required again.
    for (const auto& [valor, pedidas] :
         std::vector<std::pair<const char*, bool>>{{"1", true}, {"0", false}, {"1", true}, {"0", false}}) {
        p.AplicarTextos({{"pIncluirPeriodoAnterior", valor}});
        for (const char* alias : {"pDataInicialAnt", "pDataFinalAnt"}) {
            EXPECT_EQ(p.Param(alias).Habilitado(), pedidas) << valor << " " << alias;
            EXPECT_EQ(p.Param(alias).Requerido(), pedidas) << valor << " " << alias;
        }
    }
    // All that a run needs is given except the two dates of the previous period, so the refusal
    // can only concern them, and the first one is named.
    p.AplicarTextos({{"pCodigoEmpresa", "1"},
                     {"pDataInicial", "01/01/2024"},
                     {"pDataFinal", "31/12/2024"},
                     {"pIncluirPeriodoAnterior", "1"}});
    try {
        p.Executar();
        FAIL() << "a run without the previous period's dates ran";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pDataInicialAnt");
        EXPECT_EQ(std::string(e.what()), "Informe Data Inicial Período Anterior");
    }
    EXPECT_TRUE(p.DicTotal().empty());
}

TEST_F(ConsultaDMPLTest, EmpresaSemColunasTemSoHistoricoETotal) {
    // The entry moves an account of company 2 that belongs to no column, so it must not produce a
    // history row.
    Lancamento(10, {2024, 5, 1}, 11, 231, "10", 1, "", nullptr, 2);
    auto& p = Consultar({{"pCodigoEmpresa", "2"}});
    auto& ds = p.DatasetDados();
    ASSERT_EQ(ds.Fields().size(), 2U);
    // The opening row has no column to add up and leaves its total blank, while the closing row
    // writes 0.
    const std::vector<std::string> esperado{"Saldo em 31/12/2023|", "Saldo em 31/12/2024|0"};
    EXPECT_EQ(Linhas(p), esperado);
    // A company code that is not a number is refused as a parameter error and not read as company
    // 0.
    EXPECT_THROW(Consultar({{"pCodigoEmpresa", "x"}}), fw::EnParam);
}

// In functional currency (dollar, establishment 1 from 2024): entry values in the currency, and the closing
// of the year from the closing's own rows; the national closing entry has no currency value and is left out.
TEST_F(ConsultaDMPLTest, MoedaFuncionalComLinhasDoZeramento) {
    Sql("INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (2, 'Dólar', 1)");
    Sql("INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) VALUES (1, "
        "1, "
        ":pData, 2)",
        {Data(2023, 1, 1)});
    // Only entries without an origin get a value in the currency, one fifth of the national one:
    // 1000 becomes 200, 100 becomes 20, 30 becomes 6 and 50 becomes 10. The closing entry "ZZ"
    // keeps none.
    Sql("UPDATE LCTOCTB SET VALORLCTOMOEDA = VALORLCTOCTB / 5, CODIGOMOEDA = 2 WHERE CODIGOORIGLCTOCTB IS "
        "NULL");
    // The closing's own row moves 40 from revenue 31 to retained earnings 233. It equals 200 / 5,
    // so the row count and the other figures matter as well: the closing must appear once, under
    // history 3.
    Sql("INSERT INTO ZERAMENTOCTBMOEDA (CODIGOEMPRESA, CHAVEZERAMENTO, CODIGOESTAB, DATAZERAMENTO, "
        "TIPOLANCAMENTO, CONTACTBDEB, CONTACTBCRED, VALORZERAMENTO, CODIGOHISTCTB) VALUES (1, 1, 1, :pData, "
        "'LN', "
        "31, 233, 40, 3)",
        {Data(2024, 12, 31)});
    auto& p = Consultar({{"pCodigoMoeda", "2"}});
    const auto linhas = Linhas(p);
    ASSERT_EQ(linhas.size(), 5U);
    EXPECT_EQ(linhas[1], "Integralização de capital|20|||20");
    EXPECT_EQ(linhas[2], "Movimentação de reservas|-6|10|-10|-6");
    EXPECT_EQ(linhas[3], "Transferência do resultado|||40|40");
    // The opening capital is read from the first row instead of being written as a fixed figure;
    // the text between the first and the second bar is that column. The test then checks only what
    // is added to it.
    const auto abertura = linhas[0].substr(linhas[0].find('|') + 1);
    const auto capital = Decimal::Parse(abertura.substr(0, abertura.find('|')));
    // Capital gains 20 - 6 = 14, the reserve closes at 10 and retained earnings at -10 + 40 = 30,
    // so the total grows by 14 + 10 + 30 = 54.
    EXPECT_EQ(linhas[4],
              fmt::format("Saldo em 31/12/2024|{}|10|30|{}", SemZeros((capital + Decimal(14)).ToString()),
                          SemZeros((capital + Decimal(54)).ToString())));
}

// A history detailed by its complements (the reserve's last entry decides) keeps at most the field's 200
// characters.
TEST_F(ConsultaDMPLTest, HistoricoLongoEEncurtado) {
    // Four complements of 90 different-lettered characters make 360, well past the limit of 200.
    // Each entry adds 1 to the reserve under history 2, whose row goes from 50 to 54.
    for (int i = 0; i < 4; ++i)
        Lancamento(20 + i, {2024, 7, 1 + i}, 11, 232, "1", 2, std::string(90, static_cast<char>('a' + i)));
    auto& p = Consultar();
    auto& ds = p.DatasetDados();
    // The closing row also shows 54 in column "2", since the reserve opens at zero; the history
    // row is the one found because it comes first. The closing label is far too short to pass the
    // length check below.
    ASSERT_TRUE(ds.Locate("2", {fw::Variant(Decimal(54))}));
    // The length is counted in characters and not in bytes, which matters because the histories
    // have accented letters that take two bytes each.
    EXPECT_EQ(fw::ComprimentoUTF8(ds.FieldByName("Historico").AsString()), 200U);
}

TEST_F(ConsultaDMPLTest, RegrasDeImpressao) {
    struct Caso {
        int imprimir;
        std::optional<TValorDMPL> total;
        bool visivel;
    };
    // The two zeros differ only in the movement flag, which separates a column whose amounts
    // cancelled out from one that nothing reached.
    const TValorDMPL zeroSemMovimento{Decimal(), false}, zeroComMovimento{Decimal(), true},
        positivo{Decimal(5), true}, negativo{Decimal(-5), true};
    // The cases mark the edges of the rules: 2 hides a zero even with movement, 3 and 5 leave zero
    // out, 4 and 6 take it in, and 8 looks at the movement and not at the value. Numbers outside 1
    // to 8 hide the column even with a positive balance.
    for (const auto& c : std::vector<Caso>{{1, std::nullopt, true},
                                           {2, zeroComMovimento, false},
                                           {2, negativo, true},
                                           {3, positivo, true},
                                           {3, zeroComMovimento, false},
                                           {4, zeroSemMovimento, true},
                                           {4, negativo, false},
                                           {5, negativo, true},
                                           {5, zeroComMovimento, false},
                                           {6, zeroComMovimento, true},
                                           {6, positivo, false},
                                           {7, std::nullopt, true},
                                           {8, std::nullopt, false},
                                           {8, zeroComMovimento, true},
                                           {8, zeroSemMovimento, false},
                                           {2, std::nullopt, false},
                                           {0, positivo, false},
                                           {9, positivo, false}}) {
        SCOPED_TRACE(c.imprimir);
        // A missing total is passed as a null pointer, the form in which the function takes a
        // column without an entry.
        EXPECT_EQ(ColunaVisivelDMPL(c.imprimir, c.total ? &*c.total : nullptr), c.visivel);
    }
    // In the result and the document: a column the rule hides is left out, the total stays.
    Sql("UPDATE CFGDMPL SET IMPRIMIR = 5 WHERE CODIGOEMPRESA = 1 AND ORDEM = 2");
    // The reserve closes at 50, and rule 5 shows a column only when it is negative, so column 2 is
    // hidden.
    auto& p = Consultar();
    // The browser's copy shows the same rows and columns.
    auto& copia = p.Resultado("nClientDataSet");
    EXPECT_EQ(copia.RecordCount(), p.DatasetDados().RecordCount());
    for (auto* ds : {&p.DatasetDados(), &copia}) {
        std::vector<std::string> visiveis;
        for (auto& f : ds->Fields())
            if (f.Visible()) visiveis.push_back(f.Nome());
        EXPECT_EQ(visiveis, (std::vector<std::string>{"Historico", "1", "3", "Total"})) << ds->Nome();
    }
    const auto* documentos = fw::reports::DocumentosDoProcesso(p);
    ASSERT_NE(documentos, nullptr);
    const std::vector<std::string> colunas{"Capital - Capital Social",
                                           "Lucros/Prejuízos Acumulados - Lucro Acumulado", "Total"};
    EXPECT_EQ(documentos->front().colunas, colunas);
}

// The document rendered and read back: each row's figures as computed.
TEST_F(ConsultaDMPLTest, DocumentoEmPDFEXLSX) {
    auto& p = Consultar();
    const auto* documentos = fw::reports::DocumentosDoProcesso(p);
    ASSERT_NE(documentos, nullptr);
    ASSERT_EQ(documentos->size(), 1U);
    fw::teste::PastaTemporaria pasta;
    const auto paginas =
        fw::teste::PaginasPDF(pasta.Criar("dmpl.pdf", fw::reports::DocumentosParaPDF(*documentos)));
    // The page count is required to be one before page 0 is searched for the headings.
    ASSERT_EQ(paginas.size(), 1U);
    for (const char* texto : {"1 - Alfa Comércio", "Demonstração das Mutações do Patrimônio Líquido",
                              "Período: 01/01/2024 a 31/12/2024"})
        EXPECT_NE(paginas[0].find(texto), std::string::npos) << texto << "\n" << paginas[0];
    const auto linhasPdf = fw::teste::LinhasDadosPDF(paginas);
    const auto celulas =
        fw::teste::CelulasXLSX(pasta.Criar("dmpl.xlsx", fw::reports::DocumentosParaXLSX(*documentos)));
    auto& ds = p.DatasetDados();
    std::size_t linha = 0;
    for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
        SCOPED_TRACE(ds.FieldByName("Historico").AsString());
        // Ten bytes of the history are enough to find its line, but "Saldo em 3" fits the opening
        // and the closing alike, so the amounts that follow are what tells them apart.
        std::vector<std::string> esperado{ds.FieldByName("Historico").AsString().substr(0, 10)};
        std::vector<Decimal> valores;
        // Blank cells are skipped, as they print no figure that could be looked for. The amounts
        // are kept twice: formatted as the document prints them for the PDF, and as decimals for
        // the workbook.
        for (const char* campo : {"1", "2", "3", "Total"})
            if (!ds.FieldByName(campo).IsNull()) {
                esperado.push_back(fw::reports::TextoValorDocumento(ds.FieldByName(campo).AsDecimal()));
                valores.push_back(ds.FieldByName(campo).AsDecimal());
            }
        bool achou = false;
        // One line has to hold the description and all the figures in order; the same figures
        // spread over several lines do not count.
        for (const auto& l : linhasPdf)
            achou = achou || fw::teste::ContemEmOrdem(l, esperado);
        EXPECT_TRUE(achou) << ::testing::PrintToString(esperado);
        // The workbook: the row whose description is the history, its amounts after it.
        std::vector<Decimal> naPlanilha;
        // The key is a cell reference with a single-letter column: for "A5" the row is "5" and the
        // amounts are sought from "B5" to "Z5". References with two letters would be split
        // wrongly, so the sheet has to stay within Z.
        for (const auto& [ref, texto] : celulas)
            if (texto == ds.FieldByName("Historico").AsString()) {
                const auto numero = ref.substr(1);
                for (char col = static_cast<char>(ref[0] + 1); col <= 'Z'; ++col)
                    if (const auto it = celulas.find(col + numero); it != celulas.end())
                        naPlanilha.push_back(Decimal::Parse(it->second));
            }
        // Blanks are dropped on both sides, so this compares the amounts and their order, not the
        // exact column in which each one stands.
        EXPECT_EQ(naPlanilha, valores);
    }
}

} // namespace
} // namespace vorn
