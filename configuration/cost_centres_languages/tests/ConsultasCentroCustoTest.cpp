// The cost-centre lookups, the names of cost centres per language, the menu entries and the demonstration
// distribution, over a real database.

#include "configuration/cost_centres_languages/VornDCCentroCustoLctoGer_U.h"
#include "configuration/cost_centres_languages/VornDCCentroCusto_U.h"
#include "configuration/cost_centres_languages/VornDMCentroCusto_U.h"
#include "configuration/cost_centres_languages/VornDMRatCentroCusto_U.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/MenuPrincipal.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Codigos = std::vector<std::int64_t>;

// The seed is built so that a slip in a filter shows. Companies 1 and 3 both have a cost centre
// 100, so a lookup that dropped its company condition would list 100 twice. Account 13 is tied to
// a cost centre and account 32 is not, so the two must give different lists. The tests open their
// screens through Tela and compare what Centros reads back.
class ConsultasCentroCustoTest : public ::testing::Test {
protected:
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1')");
        // Accounts 13 and 32 are siblings under 1.01 with the same type, so the relation row
        // inserted at the end of the setup is what sets their lookups apart.
        for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                 {10, 1, "1"}, {11, 1, "1.01"}, {13, 2, "1.01.001"}, {32, 2, "1.01.002"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')",
                                  {conta, tipo, classif});
        // The classification carries the tree: 1.01 and 1.02 lie under 1, and 2.01 under 2. Type 1
        // marks the grouping rows and type 2 the ones below them.
        for (const auto& [empresa, centro, tipo, classif, descr] :
             std::vector<std::tuple<int, int, int, const char*, const char*>>{
                 {1, 100, 1, "1", "Administração"},
                 {1, 101, 2, "1.01", "Diretoria"},
                 {1, 102, 2, "1.02", "Contabilidade"},
                 {1, 200, 1, "2", "Vendas"},
                 {1, 201, 2, "2.01", "Varejo"},
                 {3, 100, 1, "1", "Outra empresa"},
             })
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:e, :c, :t, :cl, :d)",
                {empresa, centro, tipo, classif, descr});
        // Account 13 takes cost centre 1 and those below it; account 32 is free.
        con.ExecuteDirect("INSERT INTO PLESPECCENCUSRELAC (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO) "
                          "VALUES (1, 13, 100)");
        // The inserts above name their company themselves; the selection is for the screens, so it
        // has to be set before a test opens one.
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    // The screen is created from its registered class name under the tag "1" and returned by
    // reference. A T that does not match the class throws std::bad_cast here. The data is not
    // loaded yet: the test still has to call Abrir or FetchRegistros.
    template <class T> T& Tela(const char* classe) {
        auto& dm = dynamic_cast<T&>(fw::CriarDM(classe, nullptr, "1"));
        return dm;
    }

    // Reads the rows the screen currently holds, not the table. Repeated codes are kept, so a row
    // listed twice makes the comparison fail.
    static Codigos Centros(fw::TnDMClientDataSet& dm) {
        Codigos codigos;
        dm.CDS().ForEach([&](fw::TnClientDataSet& ds) {
            codigos.push_back(ds.FieldByName("CODIGOCENTROCUSTO").AsInt64());
        });
        // Sorting frees the expected lists from the index the screen happens to use.
        std::sort(codigos.begin(), codigos.end());
        return codigos;
    }

    // The order of these members matters: the session takes its connection from the database, the
    // scope refers to the session, and con refers to the connection the session holds. They are
    // destroyed in the reverse order, so the database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(ConsultasCentroCustoTest, ConsultaMostraOPlanoIndentado) {
    auto& dc = Tela<TVornDCCentroCusto>("TVornDCCentroCusto");
    dc.Abrir();
    auto& ds = dc.CDS();
    // Five of the six seeded rows: the cost centre 100 of company 3 must stay out.
    EXPECT_EQ(Centros(dc), (Codigos{100, 101, 102, 200, 201}));
    // The checks below rely on this order: classification 1 comes first and 1.01 right after it.
    ds.SetIndexName("Classificação / Descrição");
    ds.First();
    EXPECT_EQ(ds.FieldByName("DESCRCENTROCUSTO").AsString(), "1     Administração");
    ds.Next();
    // The value and the displayed text differ on a lower level. For 1.01 the value has two blanks,
    // a dot and two blanks before the name, and the display shows five blanks, so the width stays
    // the same. The top level has five blanks and no dot in the value itself.
    EXPECT_EQ(ds.FieldByName("DESCRCENTROCUSTO").AsString(), "1.01  .  Diretoria");
    EXPECT_EQ(ds.FieldByName("DESCRCENTROCUSTO").DisplayText(), "1.01     Diretoria");
    EXPECT_FALSE(ds.FieldByName("CLASSIFCENTROCUSTO").Visible());
    // The lookup only reads: starting a new row is refused at once, before a field is filled.
    EXPECT_THROW(ds.Insert(), fw::ENError);
}

// The managerial line's lookup lists the cost centres the account accepts and carries the account; the
// filter's values stay bound, whatever text they hold.
TEST_F(ConsultasCentroCustoTest, ConsultaDaLinhaGerencialFiltraPelaConta) {
    // One fetch and its outcome: the filter text, the values bound to it, the expected codes in
    // ascending order and the account that the resulting rows must carry.
    struct Caso {
        std::string filtro;
        std::vector<Variant> valores;
        Codigos centros;
        std::int64_t conta;
    };
    // SetUp stores no account on a cost centre, so the account in the filter cannot be matched as
    // a plain stored value. The lookup has to work out which cost centres that account accepts.
    const std::string porConta = "T_T.CODIGOEMPRESA = :pE AND T_T.CONTACTB = :pC";
    const std::string porTexto = porConta + " AND T_T.DESCRCENTROCUSTO LIKE :pT";
    // Account 13 is tied to cost centre 100, classification 1, so it gets 100, 101 and 102 but not
    // 200 and 201 under 2. Account 32 has no tie and gets the five of company 1. Values holding
    // quotes and OR match no description and give an empty list; were they read as SQL, rows would
    // appear. The last case asks for company 3 while company 1 is selected: the filter's company
    // decides, and the tie of company 1 does not apply there.
    const Caso casos[] = {
        {"", {}, {}, 0},
        {"  ", {}, {}, 0},
        {porConta, {Variant(1), Variant(13)}, {100, 101, 102}, 13},
        {porConta, {Variant(1), Variant(32)}, {100, 101, 102, 200, 201}, 32},
        {porTexto, {Variant(1), Variant(32), Variant("%Varejo%")}, {201}, 32},
        {porTexto, {Variant(1), Variant(32), Variant("%' OR 1=1 --%")}, {}, 32},
        {porTexto, {Variant(1), Variant(13), Variant("%') OR (1=1%")}, {}, 13},
        // Written by code, without parameters.
        {"(CODIGOEMPRESA = 1) and (CONTACTB = 13) and (TIPOCENTROCUSTO = 2)", {}, {101, 102}, 13},
        {"T_T.CODIGOEMPRESA = :pE AND T_T.CONTACTB = :pC", {Variant(3), Variant(13)}, {100}, 13},
    };
    // One screen serves the whole table of cases, so a fetch must also leave nothing behind from
    // the filter before it.
    auto& dc = Tela<TVornDCCentroCustoLctoGer>("TVornDCCentroCustoLctoGer");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro);
        // The values are given in the order of the placeholders: the company for :pE, the account
        // for :pC, then the text for :pT.
        dc.FetchRegistros(c.filtro, {}, c.valores);
        EXPECT_EQ(Centros(dc), c.centros);
        // With an empty result this loop has no row to check, so the account given in those cases
        // is not compared.
        dc.CDS().ForEach(
            [&](fw::TnClientDataSet& ds) { EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), c.conta); });
    }
    // Six is what SetUp inserted, company 3 included: the fetches with SQL in their values have
    // changed nothing in the table.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("CENTROCUSTO"), 6);
    dc.FetchRegistros(porConta, {}, {Variant(1), Variant(32)});
    dc.CDS().First();
    EXPECT_EQ(dc.CDS().FieldByName("DESCRCENTROCUSTO").AsString(), "1     Administração");
}

TEST_F(ConsultasCentroCustoTest, NomesDoCentroDeCustoPorIdioma) {
    con.ExecuteDirect("INSERT INTO IDIOMA (CODIGOIDIOMA, DESCRIDIOMA) VALUES (2, 'Inglês'), (3, 'Espanhol')");
    std::string colunas = "CODIGOEMPRESA", valores = "1";
    // The configuration row has nine numbered pairs of columns. The index {0} is used twice in the
    // format, so the first turn adds MASCGRUPO1 and NATURGRUPO1 with the values '9.99' and 1.
    for (int g = 1; g <= 9; ++g) {
        colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}", g);
        valores += ", '9.99', 1";
    }
    // Column names cannot be bound as parameters, hence the formatted statement; its pieces are
    // constants of this test.
    con.ExecuteDirect(fmt::format("INSERT INTO CFGCENTROCUSTO ({}) VALUES ({})", colunas, valores));

    // The cost-centre screen's "Idiomas" page: a name typed there belongs to the current cost centre.
    auto& cc = Tela<TVornDMCentroCusto>("TVornDMCentroCusto");
    cc.Abrir();
    // Asserted before front(), which is undefined on an empty list.
    ASSERT_EQ(cc.Detalhes().size(), 1u);
    auto& idiomas = *cc.Detalhes().front();
    // The detail rows inserted below belong to the row the master stands on, so the master is
    // moved to 101 first.
    ASSERT_TRUE(cc.CDS().Locate("CODIGOCENTROCUSTO", {Variant(101)}));
    for (const auto& [idioma, nome] :
         std::vector<std::pair<int, const char*>>{{2, "Board"}, {3, "Dirección"}}) {
        // Only the language and the name are filled in. The company and the cost centre must come
        // from the master, which the query after the save confirms with 1 and 101.
        idiomas.CDS().Insert();
        idiomas.CDS().FieldByName("CODIGOIDIOMA").SetValue(Variant(idioma));
        idiomas.CDS().FieldByName("DESCRCENTROCUSTO").SetValue(Variant(nome));
        idiomas.CDS().Post();
    }
    // The names are posted on the detail but saved through the master screen: one save covers
    // both.
    cc.Salvar();
    // Ordering by language fixes the positions checked below: row 0 is language 2 and row 1 is
    // language 3.
    const auto rs =
        fw::ExecutarSQL(con, "SELECT CODIGOEMPRESA, CODIGOCENTROCUSTO, CODIGOIDIOMA, DESCRCENTROCUSTO FROM "
                             "CENTROCUSTOIDIOMA ORDER BY CODIGOIDIOMA");
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(0, 0).AsInt(), 1);
    EXPECT_EQ(rs->Valor(0, 1).AsInt(), 101);
    EXPECT_EQ(rs->Valor(0, 3).AsString(), "Board");
    EXPECT_EQ(rs->Valor(1, 3).AsString(), "Dirección");
    // Another cost centre shows none of them.
    ASSERT_TRUE(cc.CDS().Locate("CODIGOCENTROCUSTO", {Variant(102)}));
    // Moving the master is enough to change what the detail shows; nothing is reopened here.
    EXPECT_EQ(idiomas.CDS().RecordCount(), 0);

    // Their own screen lists the selected company's names; the name is required.
    auto& proprio = Tela<fw::TnDMClientDataSet>("TVornDMCentroCustoIdioma");
    proprio.Abrir();
    EXPECT_EQ(proprio.CDS().RecordCount(), 2);
    EXPECT_FALSE(proprio.CDS().FieldByName("CODIGOCENTROCUSTO").Visible());
    // The name is left out on purpose, so the missing field is what Post has to refuse.
    proprio.CDS().Insert();
    proprio.CDS().FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(102));
    proprio.CDS().FieldByName("CODIGOIDIOMA").SetValue(Variant(2));
    EXPECT_THROW(proprio.CDS().Post(), fw::EnField);
    // After the refusal the row is still being inserted; Cancel drops it.
    proprio.CDS().Cancel();
}

TEST_F(ConsultasCentroCustoTest, AcoesDeMenu) {
    struct Caso {
        const char* acao;
        const char* categoria;
        int ordem;
        bool controlaDireito;
    };
    // The lookups under Consultas do not control rights, except the last one, the names per
    // language. The backslashes separate the levels of the menu path.
    const Caso casos[] = {
        {"actTVornDMPlEspecCenCus", "10 Cadastros\\100 Centro de Custos", 30, true},
        {"actTVornDMRatCentroCusto", "10 Cadastros\\100 Centro de Custos", 40, true},
        {"actTVornDCPlEspecCencus", "01 Cadastros\\07 Centro de Custos\\00 Consultas", 30, false},
        {"actTVornDCRatCentroCusto", "01 Cadastros\\07 Centro de Custos\\00 Consultas", 31, false},
        {"actTVornDCCentroCusto", "01 Cadastros\\07 Centro de Custos\\00 Consultas", 1, false},
        {"actTVornDCCentroCustoLctoGer", "01 Cadastros\\07 Centro de Custos\\00 Consultas", 1, false},
        {"actTVornDMCentroCustoIdioma", "01 Cadastros\\07 Centro de Custos", 10, true},
        {"actTVornDCCentroCustoIdioma", "01 Cadastros\\07 Centro de Custos\\00 Consultas", 1, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.acao);
        const auto acao = fw::AcharAcaoMenu(c.acao, {fw::kModuloPadraoTela});
        // Asserted because the lines below dereference the result; the trace names the action that
        // was not found.
        ASSERT_TRUE(acao);
        EXPECT_EQ(acao->categoria, c.categoria);
        EXPECT_EQ(acao->ordem, c.ordem);
        EXPECT_EQ(acao->controlaDireito, c.controlaDireito);
    }
    // The parent is stored as the hash of an action's name, so the expected value is computed from
    // that name with the same function.
    EXPECT_EQ(fw::AcharAcaoMenu("actTVornDMCentroCustoIdioma", {1})->hashPai,
              fw::TnActionList::GetHashComp("actTVornDMCentroCusto"));
    EXPECT_TRUE(fw::AcharAcaoMenu("actTVornDMPlEspecCenCus", {1})->separador);
}

// The food company's demonstration distributions: every account adds up to exactly 100 and each row
// passes the screen's rules.
TEST_F(ConsultasCentroCustoTest, DemonstracaoDistribuiContasDaEmpresa2) {
    // The chart goes in before the demonstrations run. The descriptions are cut to 50 before they
    // are stored.
    for (const auto& conta : fw::demo::ContasPlanoDemo())
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
            "VALUES (2, :c, :t, :cl, :d)",
            {Variant(conta.conta), Variant(conta.tipo), Variant(conta.classificacao),
             Variant(fw::CortarUTF8(conta.descricao, 50))});
    std::ostringstream saida;
    for (int vez = 0; vez < 2; ++vez) // idempotent
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.nome == "Centros de custo" || demo.nome == "Rateio de centros de custo")
                demo.preencher(con, fw::OpcoesDemo{}, saida);
    // The two rounds above make these sums a check on repetition too: had the second round added
    // its rows again, an account would total 200.
    const auto rs =
        fw::ExecutarSQL(con, "SELECT CONTACTB, SUM(PERCRATEIO) FROM RATCENTROCUSTO WHERE CODIGOEMPRESA = 2 "
                             "GROUP BY CONTACTB");
    ASSERT_EQ(rs->RecordCount(), 4u);
    // The sum is compared as a decimal, so 99.99 or a rounding remainder would fail. The account
    // is printed when it does.
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        EXPECT_EQ(rs->Valor(i, 1).AsDecimal(), fw::Decimal(100)) << rs->Valor(i, 0).AsString();

    // The demonstration belongs to company 2, so the selection changes before the screen is
    // created.
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(2));
    auto& dm = Tela<TVornDMRatCentroCusto>("TVornDMRatCentroCusto");
    dm.Abrir();
    EXPECT_EQ(dm.CDS().RecordCount(), 12);
    // Editing and posting a row without a change runs the screen's rules on it. The accounts
    // already stand at 100, so a row whose old share were counted along with its new one would be
    // refused here.
    for (dm.CDS().First(); !dm.CDS().Eof(); dm.CDS().Next()) {
        dm.CDS().Edit();
        EXPECT_NO_THROW(dm.CDS().Post()) << dm.CDS().FieldByName("CONTACTB").AsString();
    }
}

} // namespace
} // namespace vorn
