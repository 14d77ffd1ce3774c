// The movement trial balance on a small company with hand-computed answers, through the real balance engine
// over entries the stored-balance triggers keep. SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Chart of company 1 (natures: group 1 debit, 2 and 3 credit, 4 debit):
//   1 "1" S, 2 "1.1" S, 10 "1.1.01" A Caixa, 11 "1.1.02" A Banco, 20 "2" S, 21 "2.1" A Fornecedores,
//   30 "3" S, 31 "3.1" A Vendas, 40 "4" S without analytic accounts.
// Entries (debit account, credit account, value, establishment):
//   20/12/2023 10/31 1000 e1; 10/01/2024 11/10 200 e1; 20/01/2024 10/31 500 e2;
//   05/02/2024 10/21 300 e1; 10/02/2024 21/11 50 e1.

#include "entries/managerial_balances/VornConsultaBalanceteMovimentoDataSetSaldo_U.h"
#include "entries/managerial_balances/VornConsultaBalanceteMovimentoInterfaces_U.h"
#include "entries/managerial_balances/VornDPConsultaBalanceteMovimento_U.h"
#include "framework/accounting/TnDMValorSaldoDebCred.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using TextosBalancete = std::vector<std::string>;

// Runs the movement trial balance over five known entries and compares whole rows as text, so that
// a wrong sign, order, column or total shows up in one comparison. SetUp fills the database, Conf
// builds a request, Balancete runs it and takes the single result, and Linhas turns that result
// into strings. Other tests check the daily differences behind the report, and a derived fixture
// runs the same data through the screen process, with its messages and grid bands. Tests add their
// own entries with keys from 6 up, since 1 to 5 are taken here, and some change the origin of
// those five by key.
class ConsultaBalanceteMovimentoTest : public ::testing::Test {
protected:
    // Entries come last, after the establishments and accounts they name. Changing any of these
    // five entries moves almost every expected row below, because the tests share them.
    void SetUp() override {
        Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
        // A positive nature shows movement as debit minus credit and a negative one as credit
        // minus debit. Account 21 in group 2, with debit 50 and credit 300, therefore shows 250,00
        // and not -250,00.
        Executar(
            "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4) "
            "VALUES (1, 1, -1, -1, 1)");
        Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES "
                 "(1, 1, 'Matriz Ltda', 'Matriz'), (1, 2, 'Filial Ltda', 'Filial')");
        Conta(1, "1", 1, "Ativo");
        Conta(2, "1.1", 1, "Circulante");
        Conta(10, "1.1.01", 2, "Caixa");
        Conta(11, "1.1.02", 2, "Banco");
        Conta(20, "2", 1, "Passivo");
        Conta(21, "2.1", 2, "Fornecedores");
        Conta(30, "3", 1, "Receitas");
        Conta(31, "3.1", 2, "Vendas");
        Conta(40, "4", 1, "Sem analiticas");
        Lancamento(1, 1, {2023, 12, 20}, 10, 31, "1000");
        Lancamento(2, 1, {2024, 1, 10}, 11, 10, "200");
        Lancamento(3, 2, {2024, 1, 20}, 10, 31, "500");
        Lancamento(4, 1, {2024, 2, 5}, 10, 21, "300");
        Lancamento(5, 1, {2024, 2, 10}, 21, 11, "50");
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    // Type 1 is a synthetic account, printed as S, and type 2 an analytic one, printed as A. The
    // hierarchy comes from the classification text, so "1.1.01" adds up into "1.1" and "1".
    void Conta(int conta, const char* classif, int tipo, const char* descr) {
        Executar(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
            "TIPOCONTACALC, TIPOCONTROLECONTABIL) VALUES (1, :pConta, :pClassif, :pTipo, :pDescr, 0, 'LN')",
            {conta, classif, tipo, descr});
    }

    // The key is chosen by the caller so that a test can later reach the entry with an UPDATE, for
    // example to change the origin from the fixed 'CB'. The value is passed as text and parsed to
    // a decimal, which keeps amounts such as 80.25 exact.
    void Lancamento(int chave, int estab, Data data, int deb, int cred, const char* valor) {
        Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                 "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB) VALUES (1, "
                 ":pChave, :pEstab, :pData, :pDeb, :pCred, :pValor, 'LN', 'CB', 1)",
                 {chave, estab, data, deb, cred, fw::Decimal::Parse(valor)});
    }

    // The base request: company 1, no establishment chosen, debit, credit and movement columns,
    // zero-balance accounts left out. Tests change only the fields they are about, so a new
    // default here affects all of them.
    static TnParametroConf Conf(Data inicio, Data fim, bool porMes = false, int relacionar = 0) {
        TnParametroConf p;
        p.CodigoEmpresa = "1";
        p.ImpSaldoZero = "0";
        p.RelacionarEstab = relacionar;
        p.QuebrarMovPeriodo = porMes;
        p.TipoConsultaBalancete = TnTipoConsultaBalancete::tpConMovDebCred;
        p.TipoSaldoCtb = "0";
        p.DataInicial = inicio;
        p.DataFinal = fim;
        p.CodigoMoeda = "0";
        return p;
    }

    // Moves the only result out to the caller, who then owns it. The size check does not stop the
    // test, so the lookup with at() is what ends it when the expected key is not there.
    static std::unique_ptr<fw::TnClientDataSet> Balancete(const TnParametroConf& p) {
        auto resultado = Factory()->GerarSaldoBalancete(p)->Executar();
        EXPECT_EQ(resultado.size(), 1u);
        return std::move(resultado.at(""));
    }

    // "classif S/A account estab: previous | debit credit movement per column group | current", in order.
    static TextosBalancete Linhas(fw::TnClientDataSet& ds) {
        // The column groups are discovered from the DEBITO fields instead of being passed in:
        // cutting the six letters leaves an empty suffix without the month split, or "012024" for
        // January 2024 with it. The same suffix then finds the matching CREDITO and MOVIMENTO
        // columns.
        std::vector<std::string> grupos;
        for (auto& f : ds.Fields())
            if (f.Nome().starts_with("DEBITO")) grupos.push_back(f.Nome().substr(6));
        // Two decimals, a decimal comma and no thousands separator, which is why the expected rows
        // read 1000,00.
        const auto v = [&](const std::string& campo) {
            return ds.FieldByName(campo).AsDecimal().ToStringBR(2, false);
        };
        TextosBalancete linhas;
        // Walks the caller's dataset and leaves it at the end, so a test that reads fields
        // afterwards has to call First or Locate again.
        for (ds.First(); !ds.Eof(); ds.Next()) {
            auto linha =
                fmt::format("{} {} {} e{}: {}", ds.FieldByName("ClassifConta").AsString(),
                            ds.FieldByName("TipoConta").AsString(), ds.FieldByName("CodigoConta").AsInt64(),
                            ds.FieldByName("CodigoEstab").AsInteger(), v("SaldoAnterior"));
            for (const auto& g : grupos)
                linha += fmt::format(" | {} {} {}", v("DEBITO" + g), v("CREDITO" + g), v("MOVIMENTO" + g));
            linhas.push_back(linha + fmt::format(" | {}", v("SaldoAtual")));
        }
        return linhas;
    }

    // Members are built in the order declared and destroyed in reverse: the database must exist
    // before the data folder and the session that use it, and con is only a reference into the
    // session. Reordering them would use objects before they are built.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::teste::PastaDadosTeste dados{banco.Pasta()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Without the month split there is one column group for the whole period. Account 10 starts with
// the 1000 of December, takes debits of 500 and 300 and a credit of 200, so it moves 600 and ends
// at 1600. Synthetic rows add the gross debits and credits of their accounts, so the transfer of
// 200 between 10 and 11 counts on both sides of "1.1".
TEST_F(ConsultaBalanceteMovimentoTest, UmPeriodoSemQuebraSomaOPeriodoTodo) {
    auto ds = Balancete(Conf({2024, 1, 1}, {2024, 2, 29}));
    EXPECT_EQ(Linhas(*ds), (TextosBalancete{
                               "1 S 1 e0: 1000,00 | 1000,00 250,00 750,00 | 1750,00",
                               "1.1 S 2 e0: 1000,00 | 1000,00 250,00 750,00 | 1750,00",
                               "1.1.01 A 10 e0: 1000,00 | 800,00 200,00 600,00 | 1600,00",
                               "1.1.02 A 11 e0: 0,00 | 200,00 50,00 150,00 | 150,00",
                               "2 S 20 e0: 0,00 | 50,00 300,00 250,00 | 250,00",
                               "2.1 A 21 e0: 0,00 | 50,00 300,00 250,00 | 250,00",
                               "3 S 30 e0: 1000,00 | 0,00 500,00 500,00 | 1500,00",
                               "3.1 A 31 e0: 1000,00 | 0,00 500,00 500,00 | 1500,00",
                           }));
    // Column names and what the first row's drill-down opens.
    EXPECT_NE(ds->FindField("DEBITO"), nullptr);
    // The month suffix must appear only when the split is asked for.
    EXPECT_EQ(ds->FindField("DEBITO012024"), nullptr);
    ds->First();
    // Compared as parsed JSON, so neither key order nor spacing matters. The account is that of
    // the row itself, while the dates are those of the request written as dd/mm/yyyy text.
    const auto filtros = nlohmann::json::parse(ds->FieldByName("Filtros").AsString());
    EXPECT_EQ(filtros, (nlohmann::json{{"pCodigoEmpresa", "1"},
                                       {"pCodigoEstab", ""},
                                       {"pContaCtb", "1"},
                                       {"pDataInicial", "01/01/2024"},
                                       {"pDataFinal", "29/02/2024"},
                                       {"pTipoSaldoCtb", "0"}}));
}

// One period with the column groups and rows it must give.
struct CasoMesesBalancete {
    const char* nome;
    Data inicio;
    Data fim;
    TextosBalancete grupos; // the month column groups
    TextosBalancete linhas; // every row, or only the rows of account 10 when `soConta10`
    bool soConta10 = false;
};

// Checks how a period is cut into months at its edges: partial first and last months, a month of a
// single day, a change of year and a period that is empty.
TEST_F(ConsultaBalanceteMovimentoTest, QuebraPorMesUmaExecucaoPorMes) {
    // In the first case the period starts on 15/01, so the transfer of 200 on 10/01 belongs to the
    // previous balance: account 10 opens at 1000 - 200 = 800 and account 11 at 200. The end date
    // is included, so the 300 of 05/02 counts and the 50 of 10/02 does not. Ending on 01/02 still
    // gives February its own columns, with zeros, and an end before the start gives neither month
    // columns nor rows.
    const CasoMesesBalancete casos[] = {
        {"meio de janeiro ao começo de fevereiro",
         {2024, 1, 15},
         {2024, 2, 5},
         {"012024", "022024"},
         {
             "1 S 1 e0: 1000,00 | 500,00 0,00 500,00 | 300,00 0,00 300,00 | 1800,00",
             "1.1 S 2 e0: 1000,00 | 500,00 0,00 500,00 | 300,00 0,00 300,00 | 1800,00",
             "1.1.01 A 10 e0: 800,00 | 500,00 0,00 500,00 | 300,00 0,00 300,00 | 1600,00",
             "1.1.02 A 11 e0: 200,00 | 0,00 0,00 0,00 | 0,00 0,00 0,00 | 200,00",
             // Values only in February: appended then, zeros in January.
             "2 S 20 e0: 0,00 | 0,00 0,00 0,00 | 0,00 300,00 300,00 | 300,00",
             "2.1 A 21 e0: 0,00 | 0,00 0,00 0,00 | 0,00 300,00 300,00 | 300,00",
             "3 S 30 e0: 1000,00 | 0,00 500,00 500,00 | 0,00 0,00 0,00 | 1500,00",
             "3.1 A 31 e0: 1000,00 | 0,00 500,00 500,00 | 0,00 0,00 0,00 | 1500,00",
         }},
        {"termina no primeiro dia do mês",
         {2024, 1, 1},
         {2024, 2, 1},
         {"012024", "022024"},
         {"1.1.01 A 10 e0: 1000,00 | 500,00 200,00 300,00 | 0,00 0,00 0,00 | 1300,00"},
         true},
        {"atravessa o ano",
         {2023, 11, 1},
         {2024, 2, 29},
         {"112023", "122023", "012024", "022024"},
         {"1.1.01 A 10 e0: 0,00 | 0,00 0,00 0,00 | 1000,00 0,00 1000,00 | 500,00 200,00 300,00 | "
          "300,00 0,00 300,00 | 1600,00"},
         true},
        {"final antes do inicial", {2024, 2, 1}, {2024, 1, 31}, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto ds = Balancete(Conf(c.inicio, c.fim, true));
        TextosBalancete grupos;
        // Read from the MOVIMENTO fields, in field order, so the comparison also proves that
        // months come in calendar order across the year: 122023 before 012024.
        for (auto& f : ds->Fields())
            if (f.Nome().starts_with("MOVIMENTO")) grupos.push_back(f.Nome().substr(9));
        EXPECT_EQ(grupos, c.grupos);
        auto linhas = Linhas(*ds);
        // The trailing space makes the prefix match the whole classification, so an account such
        // as "1.1.011" would not pass for "1.1.01".
        if (c.soConta10)
            std::erase_if(linhas, [](const std::string& l) { return !l.starts_with("1.1.01 "); });
        EXPECT_EQ(linhas, c.linhas);
    }
}

// One combination of establishment mode, zero-balance accounts and left-out origins, each compared
// with the same request run month by month.
struct CasoMesAMesBalancete {
    const char* nome;
    int relacionar;
    bool semSaldo;      // accounts without balance or movement as well
    const char* origem; // origins left out
};

// The month split gives, month by month, what a trial balance of that month alone gives: its first
// previous balance, each month's columns (zero where the month has no row) and its last current balance.
TEST_F(ConsultaBalanceteMovimentoTest, QuebraPorMesIgualAUmBalancetePorMes) {
    // A closing of January's sales, movement in March on the second establishment only, an account with
    // an opening balance and no movement in the period.
    Conta(12, "1.1.03", 2, "Aplicacoes");
    // Gives the first entry an origin of its own. Leaving out "CB;AB" then removes every entry but
    // key 7, which becomes 'ZZ' below, and leaving out "ZZ" removes only that one.
    Executar("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'AB' WHERE CHAVELCTOCTB = 1");
    // Lies before the period starts on 15/11/2023, so account 12 has a balance of 70 and no
    // movement in any month.
    Lancamento(6, 2, {2023, 10, 5}, 12, 31, "70");
    // Reverses January's sale of 500 on the month's last day, which checks that the day is counted
    // in January and not in February.
    Lancamento(7, 2, {2024, 1, 31}, 31, 21, "500");
    Executar("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'ZZ' WHERE CHAVELCTOCTB = 7");
    Lancamento(8, 2, {2024, 3, 12}, 21, 10, "80.25");
    // Falls after the end date of 20/03, so it must not show in the March columns although the
    // month matches.
    Lancamento(9, 2, {2024, 3, 25}, 10, 21, "1.5");
    const CasoMesAMesBalancete casos[] = {
        {"consolidado", 0, false, ""},
        {"consolidado com contas sem saldo", 0, true, ""},
        {"filiais sem totais", 1, false, ""},
        {"filiais com totais", 2, true, ""},
        {"sintéticas e uma filial", 3, false, ""},
        {"sem as origens CB e AB", 2, false, "CB;AB"},
        {"sem o encerramento", 3, true, "ZZ"},
    };
    // Both ends lie inside a month on purpose, so the first and last months are cut: 15/11 to
    // 30/11 and 01/03 to 20/03.
    const Data inicio{2023, 11, 15};
    const Data fim{2024, 3, 20};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Builds the same request for the monthly runs and for the split run, differing only in
        // dates and in the split flag, so any difference in the rows comes from the split. The two
        // zero-balance settings are switched together.
        auto conf = [&](Data d1, Data d2, bool porMes) {
            auto p = Conf(d1, d2, porMes, c.relacionar);
            p.ImprimirContaSemSaldo = c.semSaldo;
            p.ImpSaldoZero = c.semSaldo ? "1" : "0";
            p.DetalharClienteFornecedor = true;
            p.FiltroLctoAtivo = c.origem;
            return p;
        };
        // Row key -> "previous | columns... | current", built from one trial balance per month.
        std::map<std::string, std::pair<std::string, std::vector<std::string>>> porChave;
        // Grows by one zero column after each month. A row seen for the first time in a later
        // month starts from a copy of it and so already holds zeros for the months before.
        std::vector<std::string> colunasVazias;
        std::map<std::string, std::string> atual;
        int mes = 0;
        // Each step goes to the first day of the next month, and the end is the smaller of the
        // month's last day and the end of the period: 15/11-30/11, 01/12-31/12, 01/01-31/01,
        // 01/02-29/02, 01/03-20/03.
        for (auto d = inicio; d <= fim; d = d.UltimoDiaMes().AddDias(1), ++mes) {
            auto ds = Balancete(conf(d, std::min(d.UltimoDiaMes(), fim), false));
            const auto v = [&](const char* campo) {
                return ds->FieldByName(campo).AsDecimal().ToStringBR(2, false);
            };
            for (ds->First(); !ds->Eof(); ds->Next()) {
                const auto chave = fmt::format("{} {} {} e{}", ds->FieldByName("ClassifConta").AsString(),
                                               ds->FieldByName("TipoConta").AsString(),
                                               ds->FieldByName("CodigoConta").AsInt64(),
                                               ds->FieldByName("CodigoEstab").AsInteger());
                // try_emplace does nothing when the key exists, so the previous balance stays that
                // of the first month in which the row appears. The columns of later months are
                // added to that same entry.
                auto it = porChave.try_emplace(chave, v("SaldoAnterior"), colunasVazias).first;
                it->second.second.push_back(
                    fmt::format("{} {} {}", v("DEBITO"), v("CREDITO"), v("MOVIMENTO")));
                // Overwritten each month, so the value left is the current balance of the last
                // month in which the row appears.
                atual[chave] = v("SaldoAtual");
            }
            colunasVazias.push_back("0,00 0,00 0,00");
            // Keeps every row at one column per month run so far: a row known from before but
            // absent this month is one short and gets a zero column. Without this, its later
            // months would slide to the left.
            for (auto& [chave, linha] : porChave)
                if (linha.second.size() < colunasVazias.size()) linha.second.push_back("0,00 0,00 0,00");
        }
        // Guards the loop itself: November to March are five months, and fewer runs would give an
        // expected result that tests less than it seems to.
        ASSERT_EQ(mes, 5);
        TextosBalancete esperadas;
        for (const auto& [chave, linha] : porChave) {
            auto texto = chave + ": " + linha.first;
            for (const auto& coluna : linha.second)
                texto += " | " + coluna;
            esperadas.push_back(texto + " | " + atual[chave]);
        }
        // Two empty lists would compare as equal, so a run without rows has to stop here.
        ASSERT_FALSE(esperadas.empty());
        // The map orders rows by key text while the report has its own order, so both sides are
        // sorted and this test says nothing about row order.
        std::sort(esperadas.begin(), esperadas.end());
        auto linhas = Linhas(*Balancete(conf(inicio, fim, true)));
        std::sort(linhas.begin(), linhas.end());
        EXPECT_EQ(linhas, esperadas);
    }
}

// The user's entry filter leaves out the entries of its origins inside its own dates, in the previous
// balance as in the period, with and without the month split.
TEST_F(ConsultaBalanceteMovimentoTest, FiltroAtivoDoUsuarioDeixaDeForaSuasOrigens) {
    // Moves the first three entries to an origin that the user's filter will name, two of them
    // dated inside the filter's window and one after it.
    Executar("UPDATE LCTOCTB SET CODIGOORIGLCTOCTB = 'FP' WHERE CHAVELCTOCTB IN (1, 2, 3)");
    auto& globais = sessao.GetGlobais();
    // The window is kept in the session's globals as year-month-day text, and origins are
    // separated by semicolons. No entry has the origin XX, which shows that an unmatched one in
    // the list does no harm. With the first two entries out, account 10 has no previous balance
    // and debits of 500 + 300 = 800, and account 11 keeps only its credit of 50, hence -50,00.
    globais.Gravar("gFiltroLctoCtbDataInicial", "2023-12-01");
    globais.Gravar("gFiltroLctoCtbDataFinal", "2024-01-15");
    globais.Gravar("gFiltroLctoCtb", "FP;XX");
    // Keys 1 and 2 lie inside the window; key 3 (20/01) is after it and counts.
    EXPECT_EQ(Linhas(*Balancete(Conf({2024, 1, 1}, {2024, 2, 29}))),
              (TextosBalancete{
                  "1 S 1 e0: 0,00 | 800,00 50,00 750,00 | 750,00",
                  "1.1 S 2 e0: 0,00 | 800,00 50,00 750,00 | 750,00",
                  "1.1.01 A 10 e0: 0,00 | 800,00 0,00 800,00 | 800,00",
                  "1.1.02 A 11 e0: 0,00 | 0,00 50,00 -50,00 | -50,00",
                  "2 S 20 e0: 0,00 | 50,00 300,00 250,00 | 250,00",
                  "2.1 A 21 e0: 0,00 | 50,00 300,00 250,00 | 250,00",
                  "3 S 30 e0: 0,00 | 0,00 500,00 500,00 | 500,00",
                  "3.1 A 31 e0: 0,00 | 0,00 500,00 500,00 | 500,00",
              }));
    // The filter has to hold in every monthly run too: January keeps the 500 of 20/01 but not the
    // credit of 200 on 10/01.
    const auto porMes = Linhas(*Balancete(Conf({2024, 1, 1}, {2024, 2, 29}, true)));
    EXPECT_NE(std::find(porMes.begin(), porMes.end(),
                        "1.1.01 A 10 e0: 0,00 | 500,00 0,00 500,00 | 300,00 0,00 300,00 | 800,00"),
              porMes.end());

    // A filter without origins, or an explicit origin list, leaves the user's filter aside.
    globais.Gravar("gFiltroLctoCtb", " ");
    // Returns an empty text when the row is not in the report, so the comparison fails with a
    // readable message instead of reading past the end.
    const auto caixa = [&](const TnParametroConf& p) {
        const auto linhas = Linhas(*Balancete(p));
        const auto it = std::find_if(linhas.begin(), linhas.end(),
                                     [](const std::string& l) { return l.starts_with("1.1.01 "); });
        return it == linhas.end() ? std::string{} : *it;
    };
    EXPECT_EQ(caixa(Conf({2024, 1, 1}, {2024, 2, 29})),
              "1.1.01 A 10 e0: 1000,00 | 800,00 200,00 600,00 | 1600,00");
    // The user's filter would drop the first two entries again, but the request carries its own
    // list. No entry here has the origin AB, so the full figures of 1000 and 1600 come back.
    globais.Gravar("gFiltroLctoCtb", "FP");
    auto explicito = Conf({2024, 1, 1}, {2024, 2, 29});
    explicito.FiltroLctoAtivo = "AB";
    EXPECT_EQ(caixa(explicito), "1.1.01 A 10 e0: 1000,00 | 800,00 200,00 600,00 | 1600,00");
}

// An establishment mode and the rows it adds to the common ones.
struct CasoFiliaisBalancete {
    int relacionar;
    TextosBalancete extras; // rows besides the ones every mode other than 0 shows
};

// Compares the three modes that detail establishments. Synthetic accounts stay on a single row
// with establishment 0, and analytic accounts get a row for each establishment that has values.
TEST_F(ConsultaBalanceteMovimentoTest, ModosDeFiliais) {
    // Account 10 shows the split: establishment 1 holds the opening 1000, the debit of 300 and the
    // credit of 200, and establishment 2 the debit of 500. Together they give the 800 and 200 of
    // its total row. Account 31 has a row for establishment 1 without any movement, because its
    // previous balance is enough.
    const TextosBalancete comuns{
        "1 S 1 e0: 1000,00 | 1000,00 250,00 750,00 | 1750,00",
        "1.1 S 2 e0: 1000,00 | 1000,00 250,00 750,00 | 1750,00",
        "1.1.01 A 10 e1: 1000,00 | 300,00 200,00 100,00 | 1100,00",
        "1.1.01 A 10 e2: 0,00 | 500,00 0,00 500,00 | 500,00",
        "1.1.02 A 11 e1: 0,00 | 200,00 50,00 150,00 | 150,00",
        "2 S 20 e0: 0,00 | 50,00 300,00 250,00 | 250,00",
        "2.1 A 21 e1: 0,00 | 50,00 300,00 250,00 | 250,00",
        "3 S 30 e0: 1000,00 | 0,00 500,00 500,00 | 1500,00",
        "3.1 A 31 e1: 1000,00 | 0,00 0,00 0,00 | 1000,00",
        "3.1 A 31 e2: 0,00 | 0,00 500,00 500,00 | 500,00",
    };
    // The modes differ only in the analytic totals. In mode 3, accounts 10 and 31 have values in
    // both establishments and get one, while 11 and 21 have values in establishment 1 only and do
    // not.
    const CasoFiliaisBalancete casos[] = {
        {1, {}},
        // Every analytic total as well.
        {2,
         {"1.1.01 A 10 e0: 1000,00 | 800,00 200,00 600,00 | 1600,00",
          "1.1.02 A 11 e0: 0,00 | 200,00 50,00 150,00 | 150,00",
          "2.1 A 21 e0: 0,00 | 50,00 300,00 250,00 | 250,00",
          "3.1 A 31 e0: 1000,00 | 0,00 500,00 500,00 | 1500,00"}},
        // The analytic total only where two establishments have values.
        {3,
         {"1.1.01 A 10 e0: 1000,00 | 800,00 200,00 600,00 | 1600,00",
          "3.1 A 31 e0: 1000,00 | 0,00 500,00 500,00 | 1500,00"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.relacionar);
        auto ds = Balancete(Conf({2024, 1, 1}, {2024, 2, 29}, false, c.relacionar));
        auto esperadas = comuns;
        esperadas.insert(esperadas.end(), c.extras.begin(), c.extras.end());
        std::sort(esperadas.begin(), esperadas.end());
        auto linhas = Linhas(*ds);
        std::sort(linhas.begin(), linhas.end());
        EXPECT_EQ(linhas, esperadas);
        // Moves to the row of account 10 in establishment 2, which the checks below read. It has
        // to be an assertion, since after a failed search they would read some other row.
        ASSERT_TRUE(ds->Locate("CodigoConta;CodigoEstab", {10, 2}));
        EXPECT_EQ(ds->FieldByName("Filial").AsString(), "Filial");
        EXPECT_EQ(ds->FieldByName("RelacionarFilial").AsInteger(), c.relacionar);
        // The request names no establishment, yet the row's drill-down must open on its own one.
        EXPECT_EQ(nlohmann::json::parse(ds->FieldByName("Filtros").AsString())["pCodigoEstab"], "2");
    }
}

// The request is changed step by step and each step keeps the settings before it, so the order of
// the three checks matters.
TEST_F(ConsultaBalanceteMovimentoTest, ContasSemSaldoEClientesFornecedores) {
    // Marks 2.1 as the supplier classification, and the next statement ties 1.1.02 to a person
    // type. Accounts 21 and 11 thereby become the ones the report hides until their detail is
    // asked for.
    Executar("UPDATE CFGPLANOESPEC SET CLASSIFFORNEC = '2.1' WHERE CODIGOEMPRESA = 1");
    Executar("INSERT INTO CFGPLANOESPECPESSOA (CODIGOEMPRESA, TIPOPESSOA, FORMAPESSOA, CLASSIFCONTA) VALUES "
             "(1, 1, 1, '1.1.02')");
    auto p = Conf({2024, 1, 1}, {2024, 2, 29});
    auto classifs = [](fw::TnClientDataSet& ds) {
        TextosBalancete c;
        for (ds.First(); !ds.Eof(); ds.Next())
            c.push_back(ds.FieldByName("ClassifConta").AsString());
        return c;
    };
    // The client and supplier accounts are left out; their synthetic accounts stay.
    EXPECT_EQ(classifs(*Balancete(p)), (TextosBalancete{"1", "1.1", "1.1.01", "2", "3", "3.1"}));
    p.DetalharClienteFornecedor = true;
    EXPECT_EQ(classifs(*Balancete(p)),
              (TextosBalancete{"1", "1.1", "1.1.01", "1.1.02", "2", "2.1", "3", "3.1"}));
    // Accounts without balance or movement, even a synthetic one without analytic accounts.
    p.ImprimirContaSemSaldo = true;
    p.ImpSaldoZero = "1";
    // Account 40 has neither entries nor analytic accounts below it, so it appears only now. The
    // other eight rows were already there.
    EXPECT_EQ(classifs(*Balancete(p)),
              (TextosBalancete{"1", "1.1", "1.1.01", "1.1.02", "2", "2.1", "3", "3.1", "4"}));
}

// A synthetic account must not be listed merely because its analytic account once had movement.
TEST_F(ConsultaBalanceteMovimentoTest, SinteticaSemValorNasAnaliticasFicaDeFora) {
    // 1.2 and its only analytic account come back to zero in February: in March neither has a value.
    Conta(50, "1.2", 1, "Nao circulante");
    Conta(51, "1.2.01", 2, "Imobilizado");
    Lancamento(6, 1, {2024, 2, 20}, 51, 10, "150");
    Lancamento(7, 1, {2024, 2, 25}, 10, 51, "150");
    // The period starts after both entries, so account 51 opens at 150 - 150 = 0 and has no
    // movement. Account 10 does not move in March either but stays in the report, because its
    // balance of 1600 is not zero.
    auto ds = Balancete(Conf({2024, 3, 1}, {2024, 3, 31}));
    TextosBalancete classifs;
    for (ds->First(); !ds->Eof(); ds->Next())
        classifs.push_back(ds->FieldByName("ClassifConta").AsString());
    EXPECT_EQ(classifs, (TextosBalancete{"1", "1.1", "1.1.01", "1.1.02", "2", "2.1", "3", "3.1"}));
}

// The kind of report changes only which columns are visible. The hidden ones still exist in the
// dataset, which is why they can be looked up by name for every kind.
TEST_F(ConsultaBalanceteMovimentoTest, ColunasVisiveisPorTipoDeConsulta) {
    using T = TnTipoConsultaBalancete;
    const struct {
        T tipo;
        bool debCred;
        bool movimento;
    } casos[] = {
        {T::tpConDebCred, true, false}, {T::tpConMovDebCred, true, true}, {T::tpConMov, false, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.tipo));
        auto p = Conf({2024, 1, 1}, {2024, 2, 29}, true);
        p.TipoConsultaBalancete = c.tipo;
        auto ds = Balancete(p);
        // One debit and one credit column from different months, so that visibility set only on
        // the first month would be noticed.
        for (const char* nome : {"DEBITO012024", "CREDITO022024"})
            EXPECT_EQ(ds->FieldByName(nome).Visible(), c.debCred) << nome;
        EXPECT_EQ(ds->FieldByName("MOVIMENTO022024").Visible(), c.movimento);
        EXPECT_TRUE(ds->FieldByName("SaldoAtual").Visible());
        // The second section of the format shows negative values in parentheses, and the third
        // shows zero as 0.00.
        EXPECT_EQ(ds->FieldByName("SaldoAnterior").DisplayFormat(), "#,##0.00;(#,##0.00);#,##0.00");
        EXPECT_EQ(ds->FieldByName("DEBITO012024").DisplayLabel(), "Débito");
    }
}

// The mode is set on the fixture's own session, which is built anew for each test, so it does not
// carry over to the others.
TEST_F(ConsultaBalanceteMovimentoTest, ModoWebNumeraAsLinhasNaOrdemDoPlano) {
    sessao.SetModo(fw::ModoExecucao::Web);
    auto p = Conf({2024, 1, 1}, {2024, 2, 29}, false, 1);
    p.CodigoEstab = "1;2";
    auto ds = Balancete(p);
    TextosBalancete linhas;
    int ordem = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        // The number starts at 1 and grows by one per row in reading order, without gaps,
        // including the rows that repeat an account for another establishment.
        EXPECT_EQ(ds->FieldByName("Ordem").AsInteger(), ++ordem);
        linhas.push_back(fmt::format("{}/{}", ds->FieldByName("ClassifConta").AsString(),
                                     ds->FieldByName("CodigoEstab").AsInteger()));
        // With a list of establishments in the request, the rows carry the whole list, even those
        // that belong to a single establishment.
        EXPECT_EQ(nlohmann::json::parse(ds->FieldByName("Filtros").AsString())["pCodigoEstab"], "1;2");
    }
    EXPECT_EQ(linhas, (TextosBalancete{"1/0", "1.1/0", "1.1.01/1", "1.1.01/2", "1.1.02/1", "2/0", "2.1/1",
                                       "3/0", "3.1/1", "3.1/2"}));
}

// FAIL returns from the test rather than throwing, so the catch below cannot swallow it. An
// exception of another type is not caught here and fails the test as well. The message must name
// the generator, so that the user can tell what the request needed.
TEST_F(ConsultaBalanceteMovimentoTest, CentroDeCustoSemOGeradorGerencialInformaOErro) {
    auto p = Conf({2024, 1, 1}, {2024, 2, 29});
    p.GerarCentroCusto = true;
    try {
        Balancete(p);
        FAIL() << "esperava o erro do gerador gerencial ausente";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("TVornDPGerarSaldoGerIndividual"), std::string::npos)
            << e.what();
    }
}

// ---- The day check behind the trial balance ----

struct CasoDiasComDiferenca {
    const char* nome;
    // Run inside a transaction that is rolled back after the case, so that cases can use the same
    // keys.
    std::vector<std::string> comandos;
    // Written to CONTROLAFECHAM as 2 when true and 1 when false. With 2 each establishment has to
    // balance by itself, with 1 only the company as a whole.
    bool fechamentoPorEstab;
    TextosBalancete esperadas; // "date estab debit credit difference"
};

// The days with a difference read from the stored daily balances are the ones the entries give: opening
// balances, which the stored balances hold, do not count; entries the stored balances leave out do.
TEST_F(ConsultaBalanceteMovimentoTest, DiasComDiferencaDosSaldosIguaisAosDosLancamentos) {
    // Takes the values as SQL text because these cases need NULL in the accounts, the type or the
    // establishment, which Lancamento cannot write.
    const auto lcto = [](const char* valores) {
        return std::string("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                           "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, "
                           "CODIGOHISTCTB) VALUES ") +
               valores;
    };
    const auto impl = [](const char* valores) {
        return std::string(
                   "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                   "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO) VALUES ") +
               valores;
    };
    // The same day has a debit of 6 in establishment 1 and a credit of 6 in establishment 2:
    // balanced for the company, but not for either establishment. Two cases use the pair with
    // different closing settings.
    const std::vector<std::string> entreFiliais{lcto("(1, 9, 1, '2024-02-20', 10, NULL, 6, 'LN', 'CB', 1)"),
                                                lcto("(1, 10, 2, '2024-02-20', NULL, 31, 6, 'LN', 'CB', 1)")};
    // For 05/02 the shared entry gives 300 on both sides and the one-sided entry adds a credit of
    // 7.5, so the day reads 300,00 against 307,50 and differs by -7,50. The opening balance of 80
    // on that day is not counted. The entry of 17/02 has no type or establishment but both
    // accounts, so its day balances and is not listed.
    const std::vector<CasoDiasComDiferenca> casos{
        {"balanced", {}, false, {}},
        {"one-sided debit",
         {lcto("(1, 9, 1, '2024-02-15', 10, NULL, 5, 'LN', 'CB', 1)")},
         false,
         {"15/02/2024 0 5,00 0,00 5,00"}},
        {"opening balances, one-sided and in a currency",
         {impl("(1, 1, 0, 'LN', 10, '2023-12-20', 1, 700), (1, 1, 3, 'LN', 31, '2023-12-31', -1, 9)"),
          impl("(1, 2, 0, 'LN', 21, '2024-01-20', -1, 40)")},
         false,
         {}},
        {"opening balance on a day with a one-sided entry",
         {impl("(1, 1, 0, 'LN', 10, '2024-02-05', -1, 80)"),
          lcto("(1, 9, 1, '2024-02-05', NULL, 21, 7.5, 'LN', 'CB', 1)")},
         false,
         {"05/02/2024 0 300,00 307,50 -7,50"}},
        {"entries without a type or an establishment",
         {lcto("(1, 9, 1, '2024-02-15', 10, NULL, 5, NULL, 'CB', 1)"),
          lcto("(1, 10, NULL, '2024-02-16', NULL, 31, 3, 'LN', 'CB', 1)"),
          lcto("(1, 11, NULL, '2024-02-17', 10, 31, 4, NULL, 'CB', 1)")},
         false,
         {"15/02/2024 0 5,00 0,00 5,00", "16/02/2024 0 0,00 3,00 -3,00"}},
        {"one day balanced across establishments", entreFiliais, false, {}},
        {"the same day, closing per establishment",
         entreFiliais,
         true,
         {"20/02/2024 1 6,00 0,00 6,00", "20/02/2024 2 0,00 6,00 -6,00"}},
    };
    // Runs the check once from the source asked for and gives its days as text. The wide date
    // range takes in every entry, and dm has to live as long as dif, which is only a reference to
    // it.
    const auto dias = [&](bool dosSaldos) {
        auto dm = fw::CriarDMNovo("TnDMValorSaldoDebCred");
        auto& dif = dynamic_cast<fw::TnDMValorSaldoDebCred&>(*dm);
        dif.SetCodigoEmpresa(1);
        dif.SetDataInicial(Data(1900, 1, 1));
        dif.SetDataFinal(Data(2024, 12, 31));
        dif.SetLerSaldosDiarios(dosSaldos);
        dif.AbrirDiferencaGlobal();
        TextosBalancete linhas;
        auto& ds = dif.CDS();
        const auto valor = [&](const char* campo) {
            return ds.FieldByName(campo).AsDecimal().ToStringBR(2, false);
        };
        // A day that is not tied to an establishment is printed with 0, which keeps it apart from
        // the per-establishment rows.
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(fmt::format(
                "{} {} {} {} {}", ds.FieldByName("DATASALDO").AsData().ToString(),
                ds.FieldByName("CODIGOESTAB").IsNull() ? 0 : ds.FieldByName("CODIGOESTAB").AsInteger(),
                valor("VALORDEB"), valor("VALORCRED"), valor("DIFERENCA")));
        return linhas;
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each case needs its own configuration row for company 1 and reuses keys 9 to 11, so
        // nothing it writes may outlast it.
        con.StartTransaction();
        Executar(fmt::format("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CONTROLAFECHAM) VALUES (1, {})",
                             caso.fechamentoPorEstab ? 2 : 1));
        for (const auto& c : caso.comandos)
            Executar(c);
        // Both sources are held to the same written answer rather than to each other, so an error
        // they share would still be found.
        EXPECT_EQ(dias(false), caso.esperadas);
        EXPECT_EQ(dias(true), caso.esperadas);
        // The checks above do not leave the loop when they fail, so the rollback is still reached
        // and the next case starts from the shared data.
        con.RollBack();
    }
}

// ---- The screen ----

class ConsultaBalanceteMovimentoTelaTest : public ConsultaBalanceteMovimentoTest {
protected:
    // Runs the process as a screen does, with every parameter given as text. The texts must be
    // applied before Executar, which works from them. The reference returned gives access to the
    // results, messages and grids of that run.
    TVornDPConsultaBalanceteMovimento&
    Tela(const std::vector<std::pair<std::string, std::string>>& parametros) {
        auto& p = fw::CriarDMComo<TVornDPConsultaBalanceteMovimento>("TVornDPConsultaBalanceteMovimento",
                                                                     nullptr, "Teste");
        p.AplicarTextos(parametros);
        p.Executar();
        return p;
    }

    // Gives each band as "name=caption" in grid order, so one comparison covers which bands exist,
    // their titles and their position.
    static TextosBalancete Bandas(const fw::TnGerentecxGrid& grid) {
        TextosBalancete b;
        for (const auto& banda : grid.Bandas())
            b.push_back(banda.nome + "=" + banda.caption);
        return b;
    }
};

// Checks that companies do not mix: each has its own chart, natures, result and grid.
TEST_F(ConsultaBalanceteMovimentoTelaTest, DuasEmpresasUmResultadoPorEmpresa) {
    // Company 2: one analytic account moved once, on establishment 1.
    Executar("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Outra')");
    Executar("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2) VALUES (2, 1, -1)");
    Executar("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) VALUES "
             "(2, 1, 'Outra', '11222333000181')");
    Executar(
        "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
        "TIPOCONTACALC, "
        "TIPOCONTROLECONTABIL) VALUES (2, 1, '1', 1, 'Ativo', 0, 'LN'), (2, 2, '1.1', 2, 'Caixa', 0, 'LN'), "
        "(2, 3, '2', 1, 'Passivo', 0, 'LN'), (2, 4, '2.1', 2, 'Capital', 0, 'LN')");
    // Uses entry key 1, which company 1 has too, so results that looked entries up by key alone
    // would mix the two companies.
    Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, "
             "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB) VALUES (2, 1, 1, :pData, 2, 4, "
             ":pValor, 'LN', 'CB', 1)",
             {Data(2024, 1, 5), fw::Decimal::Parse("70")});

    auto& p = Tela({{"pCodigoEmpresa", "1;2"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "29/02/2024"}});
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << p.ControleMensagem().ParaJson().dump();
    // Stops the test before the elements are read by index.
    ASSERT_EQ(p.LstCds().size(), 2u);
    EXPECT_EQ(p.LstCds()[0].second->Nome(), "Cds1");
    // The eight accounts of company 1 that have values. Account 40 has none and is left out.
    EXPECT_EQ(p.LstCds()[0].second->RecordCount(), 8);
    EXPECT_EQ(p.LstCds()[1].second->Nome(), "Cds2");
    // Compares addresses: the dataset returned has to be the last company's own object and not a
    // copy of it.
    ASSERT_EQ(p.RetornaDataSet(), p.LstCds()[1].second.get());
    EXPECT_EQ(Linhas(*p.RetornaDataSet()), (TextosBalancete{"1 S 1 e0: 0,00 | 70,00 0,00 70,00 | 70,00",
                                                            "1.1 A 2 e0: 0,00 | 70,00 0,00 70,00 | 70,00",
                                                            "2 S 3 e0: 0,00 | 0,00 70,00 70,00 | 70,00",
                                                            "2.1 A 4 e0: 0,00 | 0,00 70,00 70,00 | 70,00"}));
    // The declared result is the last company's trial balance, for the screens that show one result.
    EXPECT_EQ(Linhas(p.Componente<fw::TnClientDataSet>("cdsBalancete")), Linhas(*p.RetornaDataSet()));
    const auto* grid = p.Grid(2);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Bandas(*grid)[0], "Empresa=2 - Outra");
    // The number in the band is the INSCRFEDERAL of the company's establishment, shown without
    // punctuation.
    EXPECT_EQ(Bandas(*grid)[1], "CNPJ=CNPJ: 11222333000181");
    EXPECT_EQ(Bandas(*grid)[2], "BalanceteMovimento=Balancete - Débito, Crédito e Movimento");
}

// Covers the parameters as they arrive in text form: "S" turns on the month split and "2" chooses
// the report with movement only.
TEST_F(ConsultaBalanceteMovimentoTelaTest, SoMovimentoPorMesAtravessandoOAno) {
    auto& p = Tela({{"pCodigoEmpresa", "1"},
                    {"pDataInicial", "01/11/2023"},
                    {"pDataFinal", "29/02/2024"},
                    // As the web panel sends a yes.
                    {"pQuebrarMovPeriodo", "S"},
                    {"pTipoConsultaBalancete", "2"}});
    auto& ds = *p.RetornaDataSet();
    EXPECT_FALSE(ds.FieldByName("DEBITO112023").Visible());
    EXPECT_FALSE(ds.FieldByName("CREDITO022024").Visible());
    EXPECT_TRUE(ds.FieldByName("MOVIMENTO022024").Visible());
    const auto bandas = Bandas(*p.Grid(1));
    EXPECT_EQ(bandas[2], "BalanceteMovimento=Balancete - Movimento");
    TextosBalancete meses;
    // Month bands are named by six digits, so a first character that is a digit separates them
    // from the fixed ones. The cast is needed because isdigit is undefined for negative char
    // values.
    for (const auto& b : bandas)
        if (b.size() > 6 && std::isdigit(static_cast<unsigned char>(b[0]))) meses.push_back(b);
    EXPECT_EQ(meses,
              (TextosBalancete{"112023=11/2023", "122023=12/2023", "012024=01/2024", "022024=02/2024"}));
    // The last band must come after all the months, however many the period has.
    EXPECT_EQ(bandas.back(), "VazioDois=    ");
}

// A difference in the entries is a warning: the user is told of it and still gets the trial
// balance.
TEST_F(ConsultaBalanceteMovimentoTelaTest, DiferencaNosLancamentosAvisaEMostraOBalancete) {
    // A debit without its credit.
    Executar("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB) VALUES (1, 9, 1, :pData, 10, "
             ":pValor, "
             "'LN', 'CB', 1)",
             {Data(2024, 2, 15), fw::Decimal::Parse("5")});
    auto& p = Tela({{"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2024"}, {"pDataFinal", "29/02/2024"}});
    const auto texto = p.ControleMensagem().ParaTexto();
    EXPECT_NE(texto.find("Empresa: 0001 Empresa - Possui diferenças nos lançamentos contábeis!"),
              std::string::npos)
        << texto;
    EXPECT_FALSE(p.ControleMensagem().TemErro());
    ASSERT_TRUE(p.RetornaDataSet()->Locate("CodigoConta", {10}));
    // The unmatched debit of 5 is included in the account's balance: 1600 + 5 = 1605.
    EXPECT_EQ(p.RetornaDataSet()->FieldByName("SaldoAtual").AsDecimal().ToStringBR(2, false), "1605,00");
}

// The same request makes the balance engine throw when called directly. Through the screen, the
// failure has to end up as an error among the messages instead of leaving Executar.
TEST_F(ConsultaBalanceteMovimentoTelaTest, FalhaDeUmaEmpresaVaiParaAArvoreDeMensagens) {
    auto& p = Tela({{"pCodigoEmpresa", "1"},
                    {"pDataInicial", "01/01/2024"},
                    {"pDataFinal", "29/02/2024"},
                    {"pGerarCentroCusto", "1"}});
    EXPECT_TRUE(p.ControleMensagem().TemErro());
    EXPECT_NE(p.ControleMensagem().ParaTexto().find("Encontrado Problema a Executar a Consulta: "),
              std::string::npos);
    // The company that failed still has its entry in the list of results.
    ASSERT_EQ(p.LstCds().size(), 1u);
}

} // namespace
} // namespace vorn
