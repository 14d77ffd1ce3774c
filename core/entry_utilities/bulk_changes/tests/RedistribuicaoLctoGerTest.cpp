// The managerial redistribution over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): shares by
// the distribution percentages, the correcting cents at exactly 100 % and none at 99.99 or 100.01, kept and
// overwritten typed lines, the filter account and cost-centre filter, a side without distribution, and a
// failure that leaves every split as it was.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using TextosRedistTest = std::vector<std::pair<std::string, std::string>>;

class RedistribuicaoLctoGerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The books of 2024: the entries' rules read the company's fiscal year.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        con.ExecuteDirect(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Comércio Andrade Ltda')");
        // Account 10: 33.33/33.33/33.34 over 101..103; 20: 50/49.99 over 201, 202; 30: 50/50.01; 40: none.
        for (const auto& [conta, centro, perc] :
             std::vector<std::tuple<int, int, const char*>>{{10, 101, "33.33"},
                                                            {10, 102, "33.33"},
                                                            {10, 103, "33.34"},
                                                            {20, 201, "50"},
                                                            {20, 202, "49.99"},
                                                            {30, 301, "50"},
                                                            {30, 302, "50.01"}})
            con.ExecuteDirect(
                "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) VALUES "
                "(1, :c, :cc, :p)",
                {conta, centro, fw::Decimal::Parse(perc)});
        // Entry 1: 10.00 from 10 to 40; 2: 10.00 from 20 to 30; 3: April.
        for (const auto& [chave, data, deb, cred] : std::vector<std::tuple<int, const char*, int, int>>{
                 {1, "2024-03-05", 10, 40}, {2, "2024-03-06", 20, 30}, {3, "2024-04-05", 10, 40}})
            con.ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, :k, 1, :d, :deb, :cred, 10, 'LN')",
                {chave, fw::Data::Parse(data), deb, cred});
        // Entry 1's old lines: 101 automatic, 109 typed (not in the distribution), 102 typed on another date
        // and account; the credit side (account 40, no distribution) an automatic line.
        Linha(1, 1, 101, 10, "2024-03-05", "10.00", 1);
        Linha(1, 1, 109, 10, "2024-03-05", "1.00", 2);
        Linha(1, 1, 102, 99, "2024-01-01", "2.00", 2);
        Linha(1, -1, 401, 40, "2024-03-05", "10.00", 1);
    }
    void Linha(int chave, int natureza, int centro, int conta, const char* data, const char* valor,
               int origem) {
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
            "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, :k, :n, :c, :a, :d, :v, :o)",
            {chave, natureza, centro, conta, fw::Data::Parse(data), fw::Decimal::Parse(valor), origem});
    }
    std::vector<std::string> Rodar(TextosRedistTest extras) {
        TextosRedistTest textos{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}};
        textos.insert(textos.end(), extras.begin(), extras.end());
        dialogos_->Responder("RedistribuicaoLctoGerConfirmar", 0);
        auto dm = fw::CriarDMNovo("TVornDPRedistribuicaoLctoGer");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        std::vector<std::string> r;
        try {
            p.AplicarTextos(textos);
            p.Executar();
        } catch (const std::exception& e) {
            r.push_back(std::string("-: ") + e.what());
        }
        return r;
    }
    // "key nature centre account day value origin" of every line.
    std::vector<std::string> Linhas() {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, "
                 "VALORLCTOGER, ORIGEMDADO FROM LCTOGER ORDER BY 1, 2 DESC, 3");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{} {} {} {} {} {} {}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64(),
                                    l[3].AsInt64(), l[4].AsData().Dia(),
                                    l[5].AsDecimal().ToStringBR(2, false), l[6].AsInt64()));
        return r;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(RedistribuicaoLctoGerTest, SharesAndTheCorrectingCents) {
    struct Caso {
        const char* nome;
        TextosRedistTest textos;
        std::vector<std::string> linhas;
    };
    const std::vector<Caso> casos{
        {"automatic lines chosen",
         {},
         // 10.00 over 33.33/33.33/33.34: 3.33 each, the cent to the first line; the typed 109 stays (moved
         // nowhere: it is already on the entry's date and account); the typed 102 is overwritten. The credit
         // side (account 40) loses its automatic line. Entry 2: 100.00 % is not reached on either side.
         {"1 1 101 10 5 3,34 1", "1 1 102 10 5 3,33 1", "1 1 103 10 5 3,33 1", "1 1 109 10 5 1,00 2",
          "2 1 201 20 6 5,00 1", "2 1 202 20 6 5,00 1", "2 -1 301 30 6 5,00 1", "2 -1 302 30 6 5,00 1"}},
        {"typed lines chosen too",
         {{"pOrigemDados", "1;2"}},
         {"1 1 101 10 5 3,34 1", "1 1 102 10 5 3,33 1", "1 1 103 10 5 3,33 1", "2 1 201 20 6 5,00 1",
          "2 1 202 20 6 5,00 1", "2 -1 301 30 6 5,00 1", "2 -1 302 30 6 5,00 1"}},
        {"only typed lines chosen: shares without the correcting cent",
         {{"pOrigemDados", "2"}},
         {"1 1 101 10 5 3,33 1", "1 1 102 10 5 3,33 1", "1 1 103 10 5 3,33 1", "1 -1 401 40 5 10,00 1",
          "2 1 201 20 6 5,00 1", "2 1 202 20 6 5,00 1", "2 -1 301 30 6 5,00 1", "2 -1 302 30 6 5,00 1"}},
        {"a range of origins without the automatic one: no correcting cent",
         {{"pOrigemDados", "2..3"}},
         {"1 1 101 10 5 3,33 1", "1 1 102 10 5 3,33 1", "1 1 103 10 5 3,33 1", "1 -1 401 40 5 10,00 1",
          "2 1 201 20 6 5,00 1", "2 1 202 20 6 5,00 1", "2 -1 301 30 6 5,00 1", "2 -1 302 30 6 5,00 1"}},
        {"a range of origins with the automatic one",
         {{"pOrigemDados", "1..2"}},
         {"1 1 101 10 5 3,34 1", "1 1 102 10 5 3,33 1", "1 1 103 10 5 3,33 1", "2 1 201 20 6 5,00 1",
          "2 1 202 20 6 5,00 1", "2 -1 301 30 6 5,00 1", "2 -1 302 30 6 5,00 1"}},
        {"a filter account: only its side",
         {{"pContaCtb", "20"}},
         {"1 1 101 10 5 10,00 1", "1 1 102 99 1 2,00 2", "1 1 109 10 5 1,00 2", "1 -1 401 40 5 10,00 1",
          "2 1 201 20 6 5,00 1", "2 1 202 20 6 5,00 1"}},
        {"a cost-centre filter: other lines untouched, no correction",
         {{"pCodigoCentroCusto", "101"}},
         {"1 1 101 10 5 3,33 1", "1 1 102 99 1 2,00 2", "1 1 109 10 5 1,00 2", "1 -1 401 40 5 10,00 1"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.StartTransaction();
        EXPECT_EQ(Rodar(caso.textos), std::vector<std::string>{});
        EXPECT_EQ(Linhas(), caso.linhas);
        con.RollBack();
    }
}

// A line outside the distribution whose origin was not chosen stays with its value and origin, but moves to
// its entry's date and side account, unless the cost-centre filter leaves it out.
TEST_F(RedistribuicaoLctoGerTest, KeptLinesFollowTheirEntry) {
    Linha(1, 1, 108, 77, "2024-02-02", "4.00", 3);
    for (const auto& [centros, linha] :
         std::vector<std::pair<std::string, std::string>>{{"", "1 1 108 10 5 4,00 3"},
                                                          {"101;108", "1 1 108 10 5 4,00 3"},
                                                          {"101", "1 1 108 77 2 4,00 3"}}) {
        SCOPED_TRACE(centros);
        con.StartTransaction();
        EXPECT_EQ(Rodar({{"pCodigoCentroCusto", centros}}), std::vector<std::string>{});
        const auto linhas = Linhas();
        EXPECT_NE(std::find(linhas.begin(), linhas.end(), linha), linhas.end());
        con.RollBack();
    }
}

// The run's work tables go with it: a second run in the same session starts afresh and changes nothing more.
TEST_F(RedistribuicaoLctoGerTest, TwoRunsInOneSession) {
    ASSERT_EQ(Rodar({}), std::vector<std::string>{});
    const auto primeira = Linhas();
    EXPECT_EQ(Rodar({}), std::vector<std::string>{});
    EXPECT_EQ(Linhas(), primeira);
}

TEST_F(RedistribuicaoLctoGerTest, AFailureLeavesEverySplitAsItWas) {
    const auto antes = Linhas();
    con.ExecuteDirect("ALTER TABLE RATCENTROCUSTO RENAME TO RATCENTROCUSTOX");
    const auto falha = Rodar({});
    con.ExecuteDirect("ALTER TABLE RATCENTROCUSTOX RENAME TO RATCENTROCUSTO");
    ASSERT_EQ(falha.size(), 1u);
    EXPECT_EQ(Linhas(), antes);
}

} // namespace
} // namespace vorn
