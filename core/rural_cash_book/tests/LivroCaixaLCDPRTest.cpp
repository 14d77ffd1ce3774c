// The rural cash book's running balances (per property and consolidated) and the yearly rural result with
// the loss carried from earlier years, to the cent, on the real database.

#include "core/rural_cash_book/VornApuracaoResultadoLCDPR_U.h"
#include "core/rural_cash_book/VornDPApuracaoResultadoLCDPR_U.h"
#include "core/rural_cash_book/VornDPConsultaLCDPR_U.h"
#include "core/rural_cash_book/VornSaldoFinalLCDPR_U.h"
#include "core/rural_cash_book/tests/BaseProdutorRuralTeste.h"
#include "framework/base/Formato.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/web/ExportacaoResultado.h"
#include "framework/web/GradeEditavelWeb.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorn {
namespace {

// Company 1: 2024 a loss of 2,000.00; 2025 a result of 500.00; 2026 February 999.99 in (property 10) and
// March 2 100.00 in (property 10, bank account 100), 30.50 out (property 11), March 5 150.25 out
// (property 10), March 6 10.00 in against advances (property 11), March 7 200.00 in of establishment 2;
// 2027 1,000.00 in. Company 2 has 777.00 in, March 2026.
class LivroCaixaLCDPRTest : public teste::BaseProdutorRuralTeste {
protected:
    // Seeds the books that the tests in this class read. Many expected totals are sums over these
    // rows, so a changed amount, date, type or establishment shifts several tests at once,
    // including the losses carried between years.
    LivroCaixaLCDPRTest() {
        Exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 2, 'Sítio', "
             "'SITIO')");
        // History code 1 gives the rows their leading "1"; the complement "nota" follows it, so
        // the book shows "1 - nota".
        Exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')");
        // tipo 1 is money in and 2 money out. 3 is an advance, which the book shows in the entry
        // column and the monthly grid on a row of its own. An empty banco is bound as null.
        struct L {
            int empresa, chave, estab;
            const char* data;
            const char* valor;
            int tipo, imovel;
            fw::Variant banco;
        };
        // The keys do not follow the dates (key 5 is in February, key 1 in March), and key 1
        // exists in both companies, so an entry is identified by company and key together.
        for (const auto& l :
             {L{1, 10, 1, "2024-06-01", "1000", 1, 10, {}}, L{1, 11, 1, "2024-07-01", "3000", 2, 10, {}},
              L{1, 12, 1, "2025-05-01", "5000", 1, 10, {}}, L{1, 13, 1, "2025-06-01", "4500", 2, 11, {}},
              L{1, 5, 1, "2026-02-27", "999.99", 1, 10, {}},
              L{1, 1, 1, "2026-03-02", "100.00", 1, 10, fw::Variant(100)},
              L{1, 2, 1, "2026-03-02", "30.50", 2, 11, {}}, L{1, 3, 1, "2026-03-05", "150.25", 2, 10, {}},
              L{1, 4, 1, "2026-03-06", "10.00", 3, 11, {}}, L{1, 6, 2, "2026-03-07", "200.00", 1, 10, {}},
              L{1, 14, 1, "2027-03-01", "1000", 1, 10, {}}, L{2, 1, 2, "2026-03-02", "777", 1, 10, {}}}) {
            // TIPOLANCAMENTO here is the text 'LN'. The column of the same name in LCTOCTBQ100
            // below holds the number from tipo, so the two must not be swapped.
            Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB) "
                 "VALUES (:e, "
                 ":k, :s, :d, 10, 20, :v, 'LN', 1, 'nota', 'CB')",
                 {l.empresa, l.chave, l.estab, fw::Data::Parse(l.data), fw::Decimal::Parse(l.valor)});
            // The rural half of the entry, tied to the one above by the same company and key. The
            // values follow the order of the markers: company, key, property, bank account, type.
            Exec("INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
                 "CODIGOCONTABANCARIA, TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA) VALUES (:e, :k, :i, "
                 "'000', :b, 1, "
                 ":t, 2)",
                 {l.empresa, l.chave, l.imovel, l.banco, l.tipo});
        }
    }
    // "property balance" per row, or with `completo` the whole row.
    std::vector<std::string> Livro(const std::string& consolidar, const std::string& imovel,
                                   bool completo = false, const std::string& estab = "1") {
        // Kept in the fixture, not in a local, so a test can still read the result set after this
        // returns. A new run replaces the process, so references taken from an earlier one must
        // not be used afterwards.
        processo = fw::CriarDMNovo("TVornDPConsultaLCDPR");
        auto& p = dynamic_cast<TVornDPConsultaLCDPR&>(*processo);
        // Parameters go in as text, with dates as day/month/year. The period is March 2026 alone,
        // which leaves out the February and 2027 entries, and the default establishment 1 leaves
        // out the 200.00 of March 7.
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", estab},
                         {"pDataInicial", "01/03/2026"},
                         {"pDataFinal", "31/03/2026"},
                         {"pConsolidarSaldoQ100", consolidar},
                         {"pCodigoImovel", imovel}});
        p.Executar();
        auto& ds = p.Resultado(TVornDPConsultaLCDPR::kResultado);
        std::vector<std::string> r;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // Null becomes "-" while an empty text stays empty, so the two can be told apart. A
            // row without bank account reads "Boa Vista -  1 - nota": null account, then empty
            // bank name between two spaces.
            const auto campo = [&](const char* n) {
                return ds.FieldByName(n).IsNull() ? std::string("-") : ds.FieldByName(n).AsString();
            };
            // The whole row leaves out SALDO, so a test that needs both the row and its balance
            // calls this twice.
            r.push_back(completo ? fmt::format("{} {} {} {} {} {} {} {} {}", campo("DATALCTOCTB"),
                                               campo("CODIGOIMOVEL"), campo("NOMEIMOVEL"),
                                               campo("CODIGOCONTABANCARIA"), campo("NOMEBANCO"),
                                               campo("HISTORICO"), campo("NOMEPESSOA"), campo("VALORENTRADA"),
                                               campo("VALORSAIDA"))
                                 : fmt::format("{} {}", campo("CODIGOIMOVEL"), campo("SALDO")));
        }
        return r;
    }
    // Runs the calculation directly on the connection, without the process and its parameters. An
    // empty estab takes the whole company: 2026 has revenue of 1,309.99 that way and 1,109.99 for
    // establishment 1.
    TRecValor Resultado(int ano, TnTipoTributacao tributacao, std::string estab = {}) {
        return TnApuracaoResultadoCarregarDadosResultado(con)
            .SetConfig({.CodigoEmpresa = "1",
                        .CodigoEstab = std::move(estab),
                        .Competencia = fw::Data(ano, 1, 1),
                        .TributacaoResultado = tributacao})
            .Calcular();
    }

    // The yearly result of 2026, company 1, by the 20 % limit.
    TVornDPApuracaoResultadoLCDPR& Apurar2026() {
        // No establishment is given, so the 200.00 of establishment 2 counts in these figures.
        processo = fw::CriarDMNovo("TVornDPApuracaoResultadoLCDPR");
        auto& p = dynamic_cast<TVornDPApuracaoResultadoLCDPR&>(*processo);
        p.AplicarTextos({{"pCompetencia", "2026"}, {"pCodigoEmpresa", "1"}, {"pTributacaoResultado", "0"}});
        p.Executar();
        return p;
    }

    // Owns the last process created by Livro or Apurar2026; the references the tests hold point
    // into it.
    fw::PtrDM processo;
};

// Per property each balance runs alone: 10 goes 100.00, then 100.00 - 150.25 = -50.25, and 11 goes
// -30.50, then -30.50 + 10.00 = -20.50. Consolidated, one balance runs through the same rows:
// 100.00, 69.50, -80.75, -70.75.
TEST_F(LivroCaixaLCDPRTest, SaldoCorrentePorImovelEConsolidado) {
    struct Caso {
        const char* nome;
        const char* consolidar;
        const char* imovel;
        std::vector<std::string> esperado;
    };
    const std::vector<Caso> casos = {
        // From zero at the period's first date: February's 999.99 is not carried in.
        {"por imóvel, intercalados por data",
         "0",
         "",
         {"10 100,00", "11 (30,50)", "10 (50,25)", "11 (20,50)"}},
        {"consolidado", "1", "", {"10 100,00", "11 69,50", "10 (80,75)", "11 (70,75)"}},
        {"um imóvel", "0", "11", {"11 (30,50)", "11 (20,50)"}},
        {"consolidado ignora o imóvel", "1", "11", {"10 100,00", "11 69,50", "10 (80,75)", "11 (70,75)"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Livro(c.consolidar, c.imovel), c.esperado);
    }
    // The advance of March 6 is in the entry column, 10.00 in and 0.00 out, like ordinary revenue.
    EXPECT_EQ(Livro("0", "", true),
              (std::vector<std::string>{"2026-03-02 10 Santa Clara 100 Banco Um 1 - nota Bruno 100.00 0.00",
                                        "2026-03-02 11 Boa Vista -  1 - nota Bruno 0.00 30.50",
                                        "2026-03-05 10 Santa Clara -  1 - nota Bruno 0.00 150.25",
                                        "2026-03-06 11 Boa Vista -  1 - nota Bruno 10.00 0.00"}));
}

// A bank account 0 shows as none and an entry without history code its complement alone; the balance runs
// over the rows in the order of date and entry key.
TEST_F(LivroCaixaLCDPRTest, LinhasSemContaESemHistorico) {
    struct L {
        int chave;
        const char* data;
        const char* valor;
        int tipo, imovel;
        fw::Variant pessoa, banco, historico;
    };
    // Key 22 is inserted before key 21 on the same date, so the expected order 21, 22 cannot come
    // from the order of insertion.
    for (const auto& l :
         {L{22, "2026-03-08", "50.00", 2, 11, fw::Variant(1), fw::Variant(0), {}},
          L{21, "2026-03-08", "0.10", 3, 10, fw::Variant(2), fw::Variant(100), fw::Variant(1)}}) {
        Exec(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST, CODIGOORIGLCTOCTB) VALUES "
            "(1, :k, 2, :d, 10, 20, :v, 'LN', :h, 'sem nota', 'CB')",
            {l.chave, fw::Data::Parse(l.data), fw::Decimal::Parse(l.valor), l.historico});
        Exec(
            "INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
            "CODIGOCONTABANCARIA, TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA) VALUES (1, :k, :i, '000', :b, "
            "1, :t, :p)",
            {l.chave, l.imovel, l.banco, l.tipo, l.pessoa});
    }
    // Establishment 2 keeps these rows apart from the other tests' figures; its one seeded March
    // entry, the 200.00, comes first.
    EXPECT_EQ(Livro("0", "", true, "2"),
              (std::vector<std::string>{"2026-03-07 10 Santa Clara -  1 - nota Bruno 200.00 0.00",
                                        "2026-03-08 10 Santa Clara 100 Banco Um 1 - sem nota Bruno 0.10 0.00",
                                        "2026-03-08 11 Boa Vista -  sem nota Ana 0.00 50.00"}));
    // Property 10 reaches 200.00 + 0.10 = 200.10 and property 11 starts at -50.00. Consolidated,
    // the last row is 200.10 - 50.00 = 150.10.
    EXPECT_EQ(Livro("0", "", false, "2"), (std::vector<std::string>{"10 200,00", "10 200,10", "11 (50,00)"}));
    EXPECT_EQ(Livro("1", "", false, "2"), (std::vector<std::string>{"10 200,00", "10 200,10", "11 150,10"}));
}

// Every field of the result, each with its value's type: the codes as integers, a property's bank account
// left null when the row has none, the entry and exit as decimals, the balance as its text.
TEST_F(LivroCaixaLCDPRTest, TodosOsCamposDaLinhaComSeusTipos) {
    // Run for its effect on processo; the returned texts are dropped because the raw field values
    // are read below.
    Livro("0", "");
    auto& ds = dynamic_cast<TVornDPConsultaLCDPR&>(*processo).Resultado(TVornDPConsultaLCDPR::kResultado);
    std::vector<std::vector<fw::Variant>> linhas;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        std::vector<fw::Variant> linha;
        // Values are taken in the order of the result's fields, so adding, removing or moving a
        // field there means changing the expected rows too.
        for (auto& campo : ds.Fields())
            linha.push_back(campo.Value());
        linhas.push_back(std::move(linha));
    }
    const auto d = [](const char* texto) { return fw::Variant(fw::Decimal::Parse(texto)); };
    // Only the first two of the four rows are spelled out, one with a bank account and one
    // without. Without one the account is null, but the bank name is an empty text.
    const std::vector<fw::Variant> esperadas[] = {
        {1, 1, fw::Data(2026, 3, 2), 10, "Santa Clara", 100, "Banco Um", 1, "1 - nota", 2, "Bruno", 1,
         d("100.00"), d("0.00"), "100,00"},
        {1, 1, fw::Data(2026, 3, 2), 11, "Boa Vista", fw::Variant(), "", 1, "1 - nota", 2, "Bruno", 2,
         d("0.00"), d("30.50"), "(30,50)"},
    };
    // Must stop the test on failure, since the loop below indexes linhas by the expected rows.
    ASSERT_EQ(linhas.size(), 4U);
    for (std::size_t i = 0; i < std::size(esperadas); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(linhas[i].size(), esperadas[i].size());
        for (std::size_t c = 0; c < esperadas[i].size(); ++c) {
            // Value and type are compared separately, so the check on types does not depend on how
            // Variant compares values of different types. The field's name tells which column
            // failed.
            EXPECT_EQ(linhas[i][c], esperadas[i][c]) << ds.Fields()[c].Nome();
            EXPECT_EQ(linhas[i][c].Tipo(), esperadas[i][c].Tipo()) << ds.Fields()[c].Nome();
        }
    }
}

TEST_F(LivroCaixaLCDPRTest, TextoDoSaldo) {
    EXPECT_EQ(FormatarSaldoLCDPR(fw::Decimal::Parse("-1234.5")), "(1.234,50)");
    EXPECT_EQ(FormatarSaldoLCDPR(fw::Decimal()), "0,00");
    EXPECT_EQ(FormatarSaldoLCDPR(fw::Decimal::Parse("1234567.891")), "1.234.567,89");
    // Written as the mask "#,##0.00" writes the absolute value, in parentheses when negative (also one
    // that rounds to zero): rounding, every grouping of the digits, scales above and below two places.
    const fw::FormatoNumerico mascara("#,##0.00");
    // The sign is read from the unrounded value and the mask gets the absolute one: -0.004 is
    // expected as "(0,00)" and 0.004 as "0,00". The halves, such as 0.005 and 9.995, must round as
    // the mask rounds them.
    for (const char* texto :
         {"0.004", "0.005", "-0.004", "0.1", "1", "9.995", "-9.995", "12.3456", "999.999", "1000", "-1000.00",
          "12345.675", "100000", "999999.99", "-1000000.005", "123456789012.34", "-98765432109876.5"}) {
        const auto v = fw::Decimal::Parse(texto);
        const auto esperado = mascara.Formatar(v.Abs());
        EXPECT_EQ(FormatarSaldoLCDPR(v), v.Sign() < 0 ? "(" + esperado + ")" : esperado) << texto;
    }
}

// Each case is calculated from the entries, not from the case before it. Prior loss adds up the
// earlier years' results: 1,000 - 3,000 = -2,000 for 2025, plus 500 gives -1,500 for 2026, plus
// 1,129.24 gives -370.76 for 2027. Adding 1,000 more would be positive, so 2028 starts from 0.
TEST_F(LivroCaixaLCDPRTest, ResultadoDoAno) {
    using T = TnTipoTributacao;
    struct Caso {
        const char* nome;
        int ano;
        T tributacao;
        std::string estab;
        // prior loss, gross revenue, expenses, result, 20 % limit, compensation, taxable, loss left
        std::vector<const char*> esperado;
    };
    // With the 20 % limit, 1,309.99 gives 261.998, rounded to 262.00; that is the taxable value,
    // and the loss of 1,500 stays whole. By the result, the loss is used up to the size of the
    // result: 500 of 2,000 in 2025, and the full 370.76 in 2027, leaving 1,000 - 370.76 = 629.24
    // taxable.
    const std::vector<Caso> casos = {
        {"ano sem registros", 2023, T::tpResultado, "", {"0", "0", "0", "0", "0", "0", "0", "0"}},
        {"prejuízo e depois ano melhor: compensa o resultado",
         2025,
         T::tpResultado,
         "",
         {"-2000", "5000", "4500", "500", "0", "-500", "0", "-1500"}},
        {"limite de 20 % (linhas 7 a 11)",
         2026,
         T::tpLimite20,
         "",
         {"-1500", "1309.99", "180.75", "1129.24", "262.00", "0", "262.00", "-1500"}},
        {"pelo resultado maior que o prejuízo",
         2027,
         T::tpResultado,
         "",
         {"-370.76", "1000", "0", "1000", "0", "-370.76", "629.24", "0"}},
        {"soma não negativa zera o prejuízo",
         2028,
         T::tpResultado,
         "",
         {"0", "0", "0", "0", "0", "0", "0", "0"}},
        {"um estabelecimento",
         2026,
         T::tpLimite20,
         "1",
         {"-1500", "1109.99", "180.75", "929.24", "222.00", "0", "222.00", "-1500"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto r = Resultado(c.ano, c.tributacao, c.estab);
        // Same order as the columns listed at esperado; the loop pairs them by position, so every
        // case needs eight values. "linha" in a failure is the zero-based position here, not the
        // statement's line number.
        const std::vector<fw::Decimal> obtido{r.PrejuizoExercAnterior,
                                              r.ReceitaBrutaTotal,
                                              r.Despesas,
                                              r.Resultado,
                                              r.Limite20PerReceitaBrutaTotal,
                                              r.CompensacaoPrejExercAnt,
                                              r.ResultadoTributavel,
                                              r.SaldoPrejuizoCompensar};
        for (std::size_t i = 0; i < obtido.size(); ++i)
            EXPECT_EQ(obtido[i], fw::Decimal::Parse(c.esperado[i])) << "linha " << i;
    }
}

// Checks both result sets of one run: the monthly grid and the yearly statement.
TEST_F(LivroCaixaLCDPRTest, ProcessoDoResultadoMensalEDemonstrativo) {
    auto& p = Apurar2026();
    auto& mensal = p.Resultado(TVornDPApuracaoResultadoLCDPR::kMensal);
    // Twelve months of five rows: opening balance, revenue, expenses, advances and closing
    // balance.
    EXPECT_EQ(mensal.RecordCount(), 60);
    std::vector<std::string> meses;
    for (mensal.First(); !mensal.Eof(); mensal.Next())
        if (mensal.FieldByName("PERIODO").AsInt64() <= 4)
            meses.push_back(mensal.FieldByName("VALOR").AsString());
    // Each month opens with the previous closing balance. March: 999.99 + 300.00 - 180.75 + 10.00
    // = 1,129.24. April has no entries and still carries that balance through.
    EXPECT_EQ(meses,
              (std::vector<std::string>{"0,00",     "0,00",   "0,00",   "0,00",  "0,00",        // January
                                        "0,00",     "999,99", "0,00",   "0,00",  "999,99",      // February
                                        "999,99",   "300,00", "180,75", "10,00", "1.129,24",    // March
                                        "1.129,24", "0,00",   "0,00",   "0,00",  "1.129,24"})); // April
    auto& resultado = p.Resultado(TVornDPApuracaoResultadoLCDPR::kResultado);
    std::vector<std::string> linhas;
    for (resultado.First(); !resultado.Eof(); resultado.Next())
        linhas.push_back(fmt::format("{} {} {}", resultado.FieldByName("ORDEM").AsInt64(),
                                     resultado.FieldByName("TIPOTITULO").AsInt64(),
                                     resultado.FieldByName("VALOR").AsString()));
    // Rows with TIPOTITULO 1 are headings without a value, hence the trailing space in "1 1 ". The
    // other rows hold the same figures as the 2026 case of ResultadoDoAno, as formatted text.
    EXPECT_EQ(linhas, (std::vector<std::string>{"1 1 ", "2 0 (1.500,00)", "3 1 ", "4 0 1.309,99",
                                                "5 0 180,75", "6 0 1.129,24", "7 0 262,00", "8 0 0,00",
                                                "9 0 262,00", "10 1 ", "11 0 (1.500,00)"}));
}

// The monthly grid's page carries its twelve month cards and each row's month (PERIODO is hidden, so not
// among the page's fields): March's card picks March's five rows; the statement has no cards.
TEST_F(LivroCaixaLCDPRTest, CartoesDosMesesEscolhemAsLinhasDaGradeMensal) {
    auto& p = Apurar2026();
    auto& mensal = p.Resultado(TVornDPApuracaoResultadoLCDPR::kMensal);
    // Starts at row 8, counted from zero, and takes ten rows. With five rows a month, February is
    // rows 5 to 9, so the page cuts into a month at both ends and the filter values must follow
    // the page, not the whole grid.
    auto pagina = fw::web::PaginaResultado(mensal, 8, 10, false);
    // Adds the cards to the page already built, so it must run after PaginaResultado.
    fw::web::AcrescentarEdicaoResultado(p, TVornDPApuracaoResultadoLCDPR::kMensal, mensal, pagina);
    // Stops here when the cards are missing; otherwise the lookup below would insert a null under
    // that key and the later checks would fail less clearly.
    ASSERT_TRUE(pagina.contains("cartoesFiltro")) << pagina.dump();
    const auto& filtro = pagina["cartoesFiltro"];
    EXPECT_EQ(filtro["titulo"], "Período para filtro");
    std::vector<std::string> cartoes;
    for (const auto& c : filtro["cartoes"])
        cartoes.push_back(fmt::format("{} {} {}", c["nome"].get<std::string>(),
                                      c["titulo"].get<std::string>(), c["valor"].get<std::string>()));
    EXPECT_EQ(cartoes, (std::vector<std::string>{
                           "CardMes1 JAN 1", "CardMes2 FEV 2", "CardMes3 MAR 3", "CardMes4 ABR 4",
                           "CardMes5 MAI 5", "CardMes6 JUN 6", "CardMes7 JUL 7", "CardMes8 AGO 8",
                           "CardMes9 SET 9", "CardMes10 OUT 10", "CardMes11 NOV 11", "CardMes12 DEZ 12"}));
    for (const auto& c : pagina["campos"])
        EXPECT_NE(c["nome"], "PERIODO");
    std::size_t valor = 0;
    // The page's rows are arrays by position, so the column of VALOR is found through the list of
    // fields.
    for (std::size_t i = 0; i < pagina["campos"].size(); ++i)
        if (pagina["campos"][i]["nome"] == "VALOR") valor = i;
    // Rows 8-17: February's last two, March's five, April's first three.
    ASSERT_EQ(filtro["valores"].size(), pagina["linhas"].size());
    std::vector<std::string> marco;
    // Picks rows by pairing the filter values with the page's rows by index, which is why the two
    // sizes were asserted equal. The value compared is the text "3" of the March card, not a
    // number.
    for (std::size_t i = 0; i < pagina["linhas"].size(); ++i)
        if (filtro["valores"][i] == "3") marco.push_back(pagina["linhas"][i][valor].get<std::string>());
    EXPECT_EQ(marco, (std::vector<std::string>{"999,99", "300,00", "180,75", "10,00", "1.129,24"}));
    EXPECT_EQ(filtro["valores"], nlohmann::json({"2", "2", "3", "3", "3", "3", "3", "4", "4", "4"}));

    auto& resultado = p.Resultado(TVornDPApuracaoResultadoLCDPR::kResultado);
    // The limit of 100 rows takes in the whole statement of eleven. The same call that gave the
    // grid its cards must add none here.
    auto demonstrativo = fw::web::PaginaResultado(resultado, 0, 100, false);
    fw::web::AcrescentarEdicaoResultado(p, TVornDPApuracaoResultadoLCDPR::kResultado, resultado,
                                        demonstrativo);
    EXPECT_FALSE(demonstrativo.contains("cartoesFiltro"));
}

} // namespace
} // namespace vorn
