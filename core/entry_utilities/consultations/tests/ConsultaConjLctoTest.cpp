// Entry totals per establishment over a small fixture: counts and sums per side, the difference per
// establishment only when the company controls it so, zero values never counted, conversion at the last
// day's rate, the functional currency's closing entries only when allowed, and refused input. SQLite and,
// with VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using ParametrosConjLcto = std::vector<std::pair<std::string, std::string>>;
using Linhas = std::vector<std::string>;

// Company 1, establishments 1 MTZ and 2 FIL, January 2025:
//   1  estab 1  10 x 31  100 CB
//   2  estab 1  10 x --   50 CB (no credit side)
//   3  estab 2  11 x 31   30 FI
//   4  estab 2  10 x 31    0 CB (never counted)
//   5  estab 1  10 x 31  999 CB in February (outside)
class ConsultaConjLctoTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
              "'Matriz', "
              "'MTZ'), (1, 2, 'Filial', 'FIL')",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, CONTROLAFECHAM) "
              "VALUES (1, "
              "'2025-01-01', '2025-12-31', 2)",
              "INSERT INTO MOEDA (CODIGOMOEDA, NOMEMOEDA, TIPOCOTACAO) VALUES (2, 'Dólar', 1)",
              "INSERT INTO COTACAO (CODIGOMOEDA, DATACOTACAO, VALORCOTACAO) VALUES (2, '2025-01-02', 4), (2, "
              "'2025-01-31', 5)"})
            con.ExecuteDirect(sql);
        Lcto(1, "2025-01-05", 1, Variant(10), Variant(31), "100", "CB");
        // The missing credit side is the only source of a difference. Establishment 1 has debits
        // of 100 + 50 = 150 and credits of 100, which leaves 50 and makes the debit count 2
        // against a credit count of 1.
        Lcto(2, "2025-01-06", 1, Variant(10), {}, "50", "CB");
        Lcto(3, "2025-01-07", 2, Variant(11), Variant(31), "30", "FI");
        // Lies inside the period with both sides filled, so only its zero value keeps it out. Were
        // it counted, FIL would show 2 entries instead of 1 with the same sums.
        Lcto(4, "2025-01-08", 2, Variant(10), Variant(31), "0", "CB");
        // Dated one day after the period's last day, so an end date taken one day too far would
        // add 999 to MTZ.
        Lcto(5, "2025-02-01", 1, Variant(10), Variant(31), "999", "CB");
    }

    // Inserts one entry. A side passed as `{}` is stored without an account. Only entry 1 gets lot
    // 3, which lets the lot cases select exactly one entry. The foreign-currency amount is not
    // filled here; the functional currency test sets it afterwards.
    void Lcto(std::int64_t chave, const char* data, int estab, Variant deb, Variant cred, const char* valor,
              const char* origem) {
        con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                          "CONTACTBDEB, CONTACTBCRED, "
                          "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOLOTECTB) "
                          "VALUES (1, :pChave, "
                          ":pEstab, :pData, :pDeb, :pCred, :pValor, 'LN', :pOrigem, :pLote)",
                          {Variant(chave), Variant(estab), Variant(Data::Parse(data)), deb, cred,
                           Variant(Decimal::Parse(valor)), Variant(std::string(origem)),
                           Variant(chave == 1 ? 3 : 0)});
    }

    // "branch|count|debits|credits|debit sum|credit sum|difference|total" of every row.
    Linhas Rodar(const ParametrosConjLcto& extra) {
        // `p` and `ds` refer into this module, so it has to stay alive until the rows have been
        // copied into `r` as text.
        auto dm = fw::CriarDMNovo("TVornDPConsultaConjLcto");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        ParametrosConjLcto textos{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/01/2025"}, {"pDataFinal", "31/01/2025"}};
        // Appended after the defaults, so a case may repeat a name already given. The
        // refused-input cases do this with the company and the start date, and rely on the later
        // text winning.
        textos.insert(textos.end(), extra.begin(), extra.end());
        p.AplicarTextos(textos);
        p.Executar();
        auto& ds = p.Resultado("nClientDataSet");
        Linhas r;
        // Normalized because the rows are compared as text: trailing zeros from a database's
        // column scale would otherwise make 150.00 differ from 150.
        const auto valor = [&](const char* campo) {
            return ds.FieldByName(campo).AsDecimal().Normalized().ToString();
        };
        // Keeps the result's own row order, so the expected lists also fix that order:
        // establishments first, "Total" last.
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(fmt::format("{}|{}|{}|{}|{}|{}|{}|{}", ds.FieldByName("APELIDOESTAB").AsString(),
                                    ds.FieldByName("QUANT").AsInt64(), ds.FieldByName("QUANTDEB").AsInt64(),
                                    ds.FieldByName("QUANTCRED").AsInt64(), valor("VALORDEB"),
                                    valor("VALORCRED"), valor("DIFERENCA"), valor("TOTAL")));
        return r;
    }

    // The order of these four matters. Each is built from the one before it, and destruction runs
    // in reverse, so the scope ends before its session and the session before its database. They
    // exist before SetUp runs, which already uses `con`.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ConsultaConjLctoTest, TotalsPerEstablishment) {
    struct Caso {
        const char* nome;
        const char* controle;
        ParametrosConjLcto textos;
        Linhas linhas;
    };
    // The control value affects only the establishment rows: with 1 or NULL, MTZ shows 0 while
    // "Total" still shows 50. The account filter finds 11 on the debit of entry 3, yet both sides
    // of that entry are summed. In the currency case 150 / 5 = 30 and 100 / 5 = 20; the rate of
    // 02/01 (4) would give 37.5 and 25. With nothing found, the "Total" row still comes, all
    // zeros.
    const std::vector<Caso> casos{
        {"differences per establishment",
         "2",
         {},
         {"MTZ|2|2|1|150|100|50|150", "FIL|1|1|1|30|30|0|30", "Total|3|3|2|180|130|50|180"}},
        {"differences of the company as a whole",
         "1",
         {},
         {"MTZ|2|2|1|150|100|0|150", "FIL|1|1|1|30|30|0|30", "Total|3|3|2|180|130|50|180"}},
        {"no control set",
         "NULL",
         {},
         {"MTZ|2|2|1|150|100|0|150", "FIL|1|1|1|30|30|0|30", "Total|3|3|2|180|130|50|180"}},
        {"an account on either side",
         "2",
         {{"pContaCtb", "11"}},
         {"FIL|1|1|1|30|30|0|30", "Total|1|1|1|30|30|0|30"}},
        {"origins",
         "2",
         {{"pCodigoOrigLctoCtb", "CB"}},
         {"MTZ|2|2|1|150|100|50|150", "Total|2|2|1|150|100|50|150"}},
        {"establishment", "2", {{"pCodigoEstab", "2"}}, {"FIL|1|1|1|30|30|0|30", "Total|1|1|1|30|30|0|30"}},
        {"lot", "2", {{"pCodigoLoteCtb", "3"}}, {"MTZ|1|1|1|100|100|0|100", "Total|1|1|1|100|100|0|100"}},
        // No functional currency: the sums convert at the rate of 31/01 (5).
        {"converted at the last day",
         "2",
         {{"pCodigoMoeda", "2"}},
         {"MTZ|2|2|1|30|20|10|30", "FIL|1|1|1|6|6|0|6", "Total|3|3|2|36|26|10|36"}},
        {"nothing found", "2", {{"pCodigoUsuario", "9"}}, {"Total|0|0|0|0|0|0|0"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Formatted into the statement rather than bound, so that "NULL" becomes an SQL null.
        // Every case sets the value anew, so none depends on the one before.
        con.ExecuteDirect(fmt::format("UPDATE CFGEMPRESACTB SET CONTROLAFECHAM = {}", caso.controle));
        EXPECT_EQ(Rodar(caso.textos), caso.linhas);
    }
}

// Establishment 1 keeps dollars from 2025: its entries' dollar amounts are summed unconverted, with its
// closing entries, unless a lot or origins without ZZ are chosen.
TEST_F(ConsultaConjLctoTest, FunctionalCurrencyWithClosingEntries) {
    // Dividing by 5 gives 20, 10 and 6 for entries 1 to 3, the same amounts as conversion at the
    // last day's rate. Converting them a second time would show as 4, 2 and 1.2.
    con.ExecuteDirect("UPDATE LCTOCTB SET VALORLCTOMOEDA = VALORLCTOCTB / 5");
    con.ExecuteDirect(
        "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, CODIGOMOEDA) VALUES "
        "(1, 1, '2025-01-01', 2)");
    // The closing entry has both sides, so its 3 raises debits and credits alike and leaves the
    // difference at 10.
    con.ExecuteDirect("INSERT INTO ZERAMENTOCTBMOEDA (CODIGOEMPRESA, CODIGOESTAB, SEQUENCIA, CHAVEZERAMENTO, "
                      "DATAZERAMENTO, "
                      "CONTACTBDEB, CONTACTBCRED, VALORZERAMENTO, TIPOLANCAMENTO) VALUES (1, 1, 1, 900, "
                      "'2025-01-31', 31, 10, 3, "
                      "'LN')");
    struct Caso {
        const char* nome;
        ParametrosConjLcto textos;
        Linhas linhas;
    };
    // With the closing entry, MTZ has debits of 20 + 10 + 3 = 33 and credits of 20 + 3 = 23. FIL
    // has no functional currency, so its 30 is converted to 6. Choosing "CB;ZZ" drops FIL, whose
    // only counted entry is of origin FI, but keeps the closing 3; "CB" alone drops both. Lot 3
    // leaves just entry 1, 100 / 5 = 20.
    const std::vector<Caso> casos{
        {"with the closing entries",
         {{"pCodigoMoeda", "2"}},
         {"MTZ|3|3|2|33|23|10|33", "FIL|1|1|1|6|6|0|6", "Total|4|4|3|39|29|10|39"}},
        {"origins with ZZ",
         {{"pCodigoMoeda", "2"}, {"pCodigoOrigLctoCtb", "CB;ZZ"}},
         {"MTZ|3|3|2|33|23|10|33", "Total|3|3|2|33|23|10|33"}},
        {"origins without ZZ",
         {{"pCodigoMoeda", "2"}, {"pCodigoOrigLctoCtb", "CB"}},
         {"MTZ|2|2|1|30|20|10|30", "Total|2|2|1|30|20|10|30"}},
        {"a lot",
         {{"pCodigoMoeda", "2"}, {"pCodigoLoteCtb", "3"}},
         {"MTZ|1|1|1|20|20|0|20", "Total|1|1|1|20|20|0|20"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(Rodar(caso.textos), caso.linhas);
    }
}

TEST_F(ConsultaConjLctoTest, RefusedInputNamesItsParameter) {
    struct Caso {
        const char* nome;
        ParametrosConjLcto textos;
        const char* item;
    };
    // The parameter named is not necessarily the one given: two companies are reported on the
    // establishment. The start date is 1 February, one day after the default end.
    const std::vector<Caso> casos{
        {"two companies", {{"pCodigoEmpresa", "1;2"}}, "pCodigoEstab"},
        {"start after the end", {{"pDataInicial", "01/02/2025"}}, "pDataInicial"},
        {"account text outside the grammar", {{"pContaCtb", "1 or 1=1"}}, "pContaCtb"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        try {
            Rodar(caso.textos);
            // Records the failure without throwing, so the remaining cases still run. An exception
            // of a type other than EnParam is not caught here and ends the whole test.
            ADD_FAILURE() << "accepted";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), caso.item);
        }
    }
}

} // namespace
} // namespace vorn
