// The functional-currency rule functions at work on the cost-centre lines screen: the currency value opens
// only where the entry's company and establishment keep a functional currency on the entry's date.

#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "framework/accounting/TnUtilOpcaoMoedaFuncional.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Company 1 owns analytic accounts 11 and 12, cost centre 101 and entry 7, a posting of 100 dated
// 2024-03-10. The tests vary only the start date of the currency option around that entry date.
class MoedaFuncionalLctoGerTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, "
                          "DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, '1', '2024-01-01', '2024-01-01', "
                          "'2024-12-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (1, 11, 2, '1.01', 'Caixa'), (1, 12, 2, '1.02', 'Bancos')");
        con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                          "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 101, 2, '1.01', 'Vendas')");
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB) VALUES (1, 7, 1, '2024-03-10', 11, 12, 100)");
        sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    }

    // Members are built in declaration order: the session takes its connection from banco, escopo
    // takes the session and con refers to the session's connection. Moving one above what it uses
    // would read an object not yet constructed.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(MoedaFuncionalLctoGerTest, ValorNaMoedaAbreSoComAOpcaoNaDataEConvertePelaCotacao) {
    struct Caso {
        const char* inicioOpcao;
        bool aberto;
    };
    // Against the entry date 2024-03-10, an option starting on 2024-01-01 is in force and one
    // starting on 2024-06-01 is not yet.
    for (const auto& [inicioOpcao, aberto] : {Caso{"2024-01-01", true}, Caso{"2024-06-01", false}}) {
        SCOPED_TRACE(inicioOpcao);
        con.ExecuteDirect("DELETE FROM OPCAOMOEDAFUNCIONAL");
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, "
                              "CODIGOMOEDA) VALUES (1, 1, :d, 3)",
                              {fw::Variant(fw::Data::Parse(inicioOpcao))});
        // The option row was changed by direct SQL, and both rounds ask about the same company,
        // establishment and date, so the key held by the option control is cleared before the
        // module is created.
        fw::ControleOpcaoMoedaFuncional().LimparChave();
        // The start date goes in as the instance text, so each round asks for a module under a
        // different one; neither is destroyed inside the loop.
        auto& dm = dynamic_cast<TVornDMLctoGer&>(fw::CriarDM("TVornDMLctoGer", nullptr, inicioOpcao));
        dm.Abrir();
        dm.SetCodigoEmpresa(1);
        dm.SetChaveLctoCtb(7);
        dm.SetNaturLctoCtb(1);
        dm.SetContaCtb(11);
        dm.SetDataLctoCtb(fw::Data(2024, 3, 10));
        dm.SetValorLctoCtb(fw::Decimal::Parse("100"));
        dm.SetCodigoEstab(1);
        dm.SetValorCotacaoMoeda(fw::Decimal::Parse("5"));
        // Called after the setters, so the filter works on the complete data of entry 7.
        dm.AtualizarFiltroChaveLctoCtb();

        auto& ds = dm.CDS();
        ds.Append();
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(fw::Variant(101));
        auto& moeda = ds.FieldByName("VALORLCTOGERMOEDA");
        EXPECT_EQ(moeda.ReadOnly(), !aberto);
        EXPECT_EQ(moeda.Visible(), aberto);
        if (aberto) {
            // With the rate of 5 set above, 4 in the currency field must fill the entry value with
            // 4 x 5 = 20.
            moeda.SetValue(fw::Variant(fw::Decimal::Parse("4")));
            EXPECT_EQ(ds.FieldByName("VALORLCTOGER").AsDecimal(), fw::Decimal::Parse("20"));
        }
        // Drops the appended line, so this test posts no cost-centre line.
        ds.Cancel();
    }
}

// The automatic split writes the lines a process writes one by one through the screen's own path (values,
// currency at the entry's rate, date, account, origin), and leaves the currency field as its rule decides.
TEST_F(MoedaFuncionalLctoGerTest, RateioGravaAsLinhasDoCaminhoLinhaALinha) {
    con.ExecuteDirect("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                      "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (1, 102, 2, '1.02', 'Compras'), "
                      "(1, 103, 2, '1.03', 'Fábrica')");
    // Entry 8 repeats entry 7 in everything but its key, so the lines of both can be compared
    // directly.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB) VALUES (1, 8, 1, '2024-03-10', 11, 12, 100)");
    // The shares add up to 100 percent: an entry of 100 splits into 50, 25 and 25.
    con.ExecuteDirect("INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
                      "VALUES (1, 11, 101, 50), (1, 11, 102, 25), (1, 11, 103, 25)");
    // Reads an entry's stored lines as text, ordered by cost centre so that positions match
    // between entries. The entry key is left out of the columns because it is the one expected
    // difference.
    const auto linhas = [&](int chave) {
        std::vector<std::vector<std::string>> texto;
        const auto rs = fw::ExecutarSQL(
            con,
            "SELECT CODIGOEMPRESA, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, VALORLCTOGER, "
            "VALORLCTOGERMOEDA, ORIGEMDADO FROM LCTOGER WHERE CHAVELCTOCTB = :c ORDER BY CODIGOCENTROCUSTO",
            {fw::Variant(chave)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            texto.emplace_back();
            for (std::size_t c = 0; c < 8; ++c) {
                const auto v = rs->Valor(i, c);
                // Null is tested before the conversions. Columns 5 and 6 are the two values,
                // rounded to two places so that they compare as fixed text; column 4 is the date.
                texto.back().push_back(v.IsNull()         ? "null"
                                       : c == 5 || c == 6 ? fw::RoundValor(v.AsDecimal(), 2).ToString()
                                       : c == 4           ? v.AsData().ToString()
                                                          : v.AsString());
            }
        }
        return texto;
    };
    struct Caso {
        const char* inicioOpcao;
        bool aberto;
    };
    for (const auto& [inicioOpcao, aberto] : {Caso{"2024-01-01", true}, Caso{"2024-06-01", false}}) {
        SCOPED_TRACE(inicioOpcao);
        // Clears the lines of entries 7 and 8 from the previous round, which would break the count
        // of three below.
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM OPCAOMOEDAFUNCIONAL");
        fw::ExecutarSQLDireto(con,
                              "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, DATAINICIAL, "
                              "CODIGOMOEDA) VALUES (1, 1, :d, 3)",
                              {fw::Variant(fw::Data::Parse(inicioOpcao))});
        fw::ControleOpcaoMoedaFuncional().LimparChave();
        auto& dm = dynamic_cast<TVornDMLctoGer&>(
            fw::CriarDM("TVornDMLctoGer", nullptr, std::string("rateio ") + inicioOpcao));
        dm.Abrir();
        // Points the same module at another entry, changing only the key; the filter is refreshed
        // last, once all the values are in.
        const auto lado = [&](std::int64_t chave) {
            dm.SetCodigoEmpresa(1);
            dm.SetChaveLctoCtb(chave);
            dm.SetNaturLctoCtb(1);
            dm.SetContaCtb(11);
            dm.SetDataLctoCtb(fw::Data(2024, 3, 10));
            dm.SetValorLctoCtb(fw::Decimal::Parse("100"));
            dm.SetCodigoEstab(1);
            dm.SetValorCotacaoMoeda(fw::Decimal::Parse("2.5"));
            dm.AtualizarFiltroChaveLctoCtb();
        };
        lado(7);
        dm.InserirLctoGerAuto();
        EXPECT_EQ(dm.CDS().FieldByName("VALORLCTOGERMOEDA").ReadOnly(), !aberto);
        // The table is read with no apply call in between, so the split must have written its own
        // lines.
        const auto rateadas = linhas(7);
        ASSERT_EQ(rateadas.size(), 3U);
        EXPECT_EQ(rateadas[0][5], "50.00");
        // Half of 100 is 50.00, and 50 / 2.5 = 20.00 in the currency; with the option closed the
        // column stays null.
        EXPECT_EQ(rateadas[0][6], aberto ? "20.00" : "null");
        lado(8);
        // Replays each split line on entry 8 from its cost centre (column 2) and value (column 5).
        // No currency value is passed, so that column has to come from the rate given to the
        // module.
        for (const auto& l : rateadas)
            dm.InserirLctoGer(1, 8, std::stoll(l[2]), 1, 11, fw::Data(2024, 3, 10), fw::Decimal::Parse(l[5]),
                              OrigemAutomatico);
        // linhas reads the database, so the inserted lines have to be applied before it runs.
        dm.AplicarAtualizacoesGerenciais();
        auto umaAUma = linhas(8);
        // A line written alone always carries its currency value, even where the option is closed.
        if (!aberto)
            for (auto& l : umaAUma)
                l[6] = "null";
        EXPECT_EQ(umaAUma, rateadas);
    }
}

} // namespace
} // namespace vorn
