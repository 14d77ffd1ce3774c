// The analytic entry grid with change markers over a real database (SQLite and, with VORN_TEST_DB,
// PostgreSQL): loading marks every row unchanged and keeps the loaded values, an edit marks the row changed
// and back, a save writes the marked rows through the entry module all together or not at all, and a
// failed save keeps the user's rows and marks; the totals and the web operations answer JSON.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entry_views/ledger_processes/VornDPLancamentoContabilAnalitico_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// A saved row: transaction, debit, credit, value, date.
using GravadaGradeTest = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::string, std::string>;

// Company 2 (no SPED books, no IFRS), March 2024 and establishment 1 selected. Transaction 7: entry 1001
// debits 10 with 40.00, entry 1002 credits 20 with 40.00, both on 2024-03-05 (keys above those the
// company's sequence hands out first).
class LancamentoContabilAnaliticoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 2");
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) "
                          "VALUES (2, '2024-01-01', '2024-12-31')");
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (2, 10, 2, '1.01', 'Caixa'), (2, 20, 2, '2.01', 'Fornecedores'), "
            "(2, 30, 2, '2.02', 'Impostos')");
        for (const auto& [chave, deb, cred] :
             {std::tuple{1001, Variant(10), Variant()}, std::tuple{1002, Variant(), Variant(20)}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, "
                "VALORLCTOCTB, TRANSCTB) VALUES (2, :k, 1, '2024-03-05', 'LN', 'CB', :deb, "
                ":cred, 1, 40.00, 7)",
                {Variant(chave), deb, cred});
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(2));
        selecao.SetParam("CodigoEstab", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }

    TVornDPLancamentoContabilAnalitico& Abrir(const char* movimento, const char* transacao = "") {
        tela_ = fw::CriarDMNovo("TVornDPLancamentoContabilAnalitico");
        auto& tela = dynamic_cast<TVornDPLancamentoContabilAnalitico&>(*tela_);
        tela.AplicarTextos({{"pMovimento", movimento}, {"pTransCtb", transacao}});
        tela.Executar();
        return tela;
    }

    static void Alterar(fw::TnClientDataSet& grade, int linha, const char* campo, const Variant& valor) {
        grade.First();
        grade.MoveBy(linha);
        grade.Edit();
        grade.FieldByName(campo).SetValue(valor);
        grade.Post();
    }

    static std::vector<int> Estilos(fw::TnClientDataSet& grade) {
        std::vector<int> estilos;
        grade.ForEach([&](fw::TnClientDataSet& g) { estilos.push_back(g.FieldByName("STYLE").AsInteger()); });
        return estilos;
    }

    std::vector<GravadaGradeTest> Gravadas() {
        std::vector<GravadaGradeTest> linhas;
        const auto rs =
            fw::ExecutarSQL(con, "SELECT TRANSCTB, CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, DATALCTOCTB "
                                 "FROM LCTOCTB WHERE CODIGOEMPRESA = 2");
        const auto i = [](const Variant& v) { return v.IsNull() ? std::int64_t{0} : v.AsInt64(); };
        for (const auto& r : rs->Linhas())
            linhas.emplace_back(i(r[0]), i(r[1]), i(r[2]), r[3].AsDecimal().ToString(),
                                r[4].AsData().ToISO());
        std::sort(linhas.begin(), linhas.end());
        return linhas;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM tela_;
};

TEST_F(LancamentoContabilAnaliticoTest, EditsMarkTheRowsChangedAndBack) {
    auto& tela = Abrir("1", "7");
    auto& grade = tela.Grade();
    ASSERT_EQ(grade.RecordCount(), 2);
    EXPECT_EQ(Estilos(grade), (std::vector<int>{0, 0}));
    grade.First();
    EXPECT_TRUE(grade.FieldByName("CONTACTBCRED").IsNull()) << "an empty account loads empty";
    EXPECT_EQ(grade.FieldByName("CONTACTBDEBORIGINAL").AsInt64(), 10);

    Alterar(grade, 0, "VALORLCTOCTB", Variant(Decimal::Parse("55.00")));
    EXPECT_EQ(Estilos(grade), (std::vector<int>{1, 0}));
    Alterar(grade, 0, "VALORLCTOCTB", Variant(Decimal::Parse("40.00")));
    EXPECT_EQ(Estilos(grade), (std::vector<int>{0, 0})) << "back to the loaded value";

    tela.ExecutarAction("nActExcluir");
    EXPECT_EQ(Estilos(grade), (std::vector<int>{3, 0}));
    tela.ExecutarAction("nActExcluirTodos");
    EXPECT_EQ(Estilos(grade), (std::vector<int>{3, 3}));
    EXPECT_EQ(Gravadas().size(), 2U) << "nothing is written before the save";
    tela.ExecutarAction("ActCancelarProcesso");
    EXPECT_EQ(Estilos(grade), (std::vector<int>{0, 0})) << "cancel drops the marks";
}

TEST_F(LancamentoContabilAnaliticoTest, TotalsAreComputedAfreshEachTime) {
    auto& tela = Abrir("1", "7");
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(tela.TotalizarCards(), nlohmann::json::object());
        EXPECT_EQ(tela.Totalizador().Debito, Decimal::Parse("40.00"));
        EXPECT_EQ(tela.Totalizador().Credito, Decimal::Parse("40.00"));
        EXPECT_FALSE(tela.Totalizador().PossuiDiferenca);
    }
    const auto resposta = tela.ChamarMetodo("UsaOrigemLctoCtbAjax", nlohmann::json{{"AParams", "2"}});
    EXPECT_EQ(resposta.value("UsaLote", std::string("?")), "0") << resposta.dump();
    EXPECT_FALSE(resposta.contains("Erro")) << resposta.dump();
}

TEST_F(LancamentoContabilAnaliticoTest, SavingWritesTheMarkedRowsTogether) {
    struct Caso {
        const char* nome;
        std::function<void(TVornDPLancamentoContabilAnalitico&, fw::TnClientDataSet&)> editar;
        std::vector<GravadaGradeTest> gravadas;
    };
    const std::vector<Caso> casos{
        {"both values changed",
         [](auto&, auto& g) {
             Alterar(g, 0, "VALORLCTOCTB", Variant(Decimal::Parse("90.00")));
             Alterar(g, 1, "VALORLCTOCTB", Variant(Decimal::Parse("90.00")));
         },
         {{7, 0, 20, "90.00", "2024-03-05"}, {7, 10, 0, "90.00", "2024-03-05"}}},
        {"a credit split: one changed, one typed in the same save",
         [](auto&, auto& g) {
             Alterar(g, 1, "VALORLCTOCTB", Variant(Decimal::Parse("30.00")));
             g.Append();
             g.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 5)));
             g.FieldByName("CONTACTBCRED").SetValue(Variant(30));
             g.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
             g.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("10.00")));
             g.Post();
         },
         {{7, 0, 20, "30.00", "2024-03-05"},
          {7, 0, 30, "10.00", "2024-03-05"},
          {7, 10, 0, "40.00", "2024-03-05"}}},
        {"the whole transaction marked for deletion",
         [](auto& t, auto&) { t.ExecutarAction("nActExcluirTodos"); },
         {}},
        {"an empty value leaves the stored one",
         [](auto&, auto& g) {
             g.First();
             g.Edit();
             g.FieldByName("VALORLCTOCTB").Clear();
             g.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("40.00")));
             g.FieldByName("VALORLCTOCTB").Clear();
             g.Post();
             g.Next();
             g.Edit();
             g.FieldByName("VALORLCTOCTB").Clear();
             g.Post();
         },
         {{7, 0, 20, "40.00", "2024-03-05"}, {7, 10, 0, "40.00", "2024-03-05"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& tela = Abrir("1", "7");
        caso.editar(tela, tela.Grade());
        tela.nActSalvarExecute();
        EXPECT_EQ(Gravadas(), caso.gravadas);
        EXPECT_EQ(tela.Grade().RecordCount(), static_cast<int>(caso.gravadas.size())) << "reloaded";
        EXPECT_EQ(Estilos(tela.Grade()), std::vector<int>(caso.gravadas.size(), 0));
        // Back to the start for the next case.
        con.ExecuteDirect("UPDATE LCTOCTB SET VALORLCTOCTB = 40.00 WHERE CODIGOEMPRESA = 2");
        con.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 2 AND CHAVELCTOCTB < 1001");
        if (Gravadas().empty())
            for (const auto& [chave, deb, cred] :
                 {std::tuple{1001, Variant(10), Variant()}, std::tuple{1002, Variant(), Variant(20)}})
                fw::ExecutarSQLDireto(
                    con,
                    "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                    "TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                    "CODIGOHISTCTB, VALORLCTOCTB, TRANSCTB) VALUES (2, :k, 1, '2024-03-05', "
                    "'LN', 'CB', :deb, :cred, 1, 40.00, 7)",
                    {Variant(chave), deb, cred});
    }
}

TEST_F(LancamentoContabilAnaliticoTest, ANewTransactionIsNumberedAndShownAfterItsSave) {
    auto& tela = Abrir("0");
    auto& grade = tela.Grade();
    ASSERT_EQ(grade.RecordCount(), 1);
    EXPECT_EQ(Estilos(grade), std::vector<int>{2});
    EXPECT_EQ(tela.Param("pTransCtb").GetAsString(), "Nova...");
    grade.First();
    grade.Edit();
    grade.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 12)));
    grade.FieldByName("CONTACTBDEB").SetValue(Variant(10));
    grade.FieldByName("CONTACTBCRED").SetValue(Variant(30));
    grade.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
    grade.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("12.34")));
    grade.Post();
    tela.nActSalvarExecute();
    const auto gravadas = Gravadas();
    ASSERT_EQ(gravadas.size(), 3U);
    const auto numero = std::get<0>(gravadas.back());
    EXPECT_GT(numero, 7);
    EXPECT_EQ(std::get<3>(gravadas.back()), "12.34");
    EXPECT_EQ(tela.Param("pMovimento").GetAsString(), "1");
    EXPECT_EQ(tela.Param("pTransCtb").GetAsString(), std::to_string(numero));
    EXPECT_EQ(grade.RecordCount(), 1);
    EXPECT_EQ(Estilos(grade), std::vector<int>{0});
}

// Each failure leaves the database and the grid as they were and is raised with its reason.
TEST_F(LancamentoContabilAnaliticoTest, AFailedSaveWritesNothingAndKeepsTheGrid) {
    struct Caso {
        const char* nome;
        std::function<void(fw::TnClientDataSet&)> editar;
        const char* mensagem;
        std::vector<int> estilos;
    };
    const std::vector<Caso> casos{
        {"a difference",
         [](auto& g) { Alterar(g, 0, "VALORLCTOCTB", Variant(Decimal::Parse("41.00"))); },
         "Lançamentos possuem diferença entre Crédito e Débito.",
         {1, 0}},
        {"two dates",
         [](auto& g) { Alterar(g, 1, "DATALCTOCTB", Variant(Data(2024, 3, 6))); },
         "Dados Filial, Lote, Origem ou Data Lançamento inconsistentes.",
         {0, 0}},
        {"an account the chart does not have, after a valid change",
         [](auto& g) {
             Alterar(g, 0, "VALORLCTOCTB", Variant(Decimal::Parse("50.00")));
             Alterar(g, 1, "VALORLCTOCTB", Variant(Decimal::Parse("50.00")));
             Alterar(g, 1, "CONTACTBCRED", Variant(99));
         },
         "Alguns registros não puderam ser salvos",
         {1, 1}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& tela = Abrir("1", "7");
        caso.editar(tela.Grade());
        try {
            tela.nActSalvarExecute();
            ADD_FAILURE() << "saved";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(caso.mensagem), std::string::npos) << e.what();
        }
        EXPECT_EQ(Gravadas(), (std::vector<GravadaGradeTest>{{7, 0, 20, "40.00", "2024-03-05"},
                                                             {7, 10, 0, "40.00", "2024-03-05"}}));
        EXPECT_EQ(Estilos(tela.Grade()), caso.estilos) << "the user's rows and marks stay";
        EXPECT_EQ(tela.DMLctoCtb().CDS().ChangeCount(), 0) << "nothing is left pending in the entry module";
    }
}

} // namespace
} // namespace vorn
