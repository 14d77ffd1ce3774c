// The managerial balances consultation: the tree of cost centres and accounts (or the mirror) built from one
// engine run, opening a node to its direct children, closing it taking every descendant, "Expandir Todos"
// giving the tree a walk of single expansions gives, monthly dates, rows without movement hidden, and a
// company without its configuration. It lives beside the engine it runs by name. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Textos = std::vector<std::string>;

// Company 1. Chart: 1 "1" S, 10 "1.01" A, 11 "1.02" A, 2 "2" S, 20 "2.01" A (group 2 credit).
// Cost centres: 100 "1" S, 101 "1.01" A, 102 "1.02" A, 103 "1.03" A.
// March 2024: entry 1 (10/03) 101/10 D100, 101/20 C100; entry 2 (20/03) 102/11 D50, 102/20 C50. Before it,
// entry 3 (15/01) 103/10 D10 and C10: a pair without balance or movement in March.
void PrepararConsultaSaldoGer(fw::Conexao& con) {
    // The statements share one connection and run in order, with the company and its configuration
    // ahead of the accounts, cost centres and entries that carry its code.
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, APELIDOESTAB) VALUES (1, 1, 'MATRIZ')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, MASCGRUPO1, MASCGRUPO2) VALUES "
         "(1, "
         "1, -1, '9.99.99', '9.99.99')");
    // The third level of the masks shows in the expected classifications: a row under cost centre
    // 1.01 reads 1.01.001, while in the mirror a row under account 1.01 reads 1.01.01, as in the
    // chart's mask 9.99.99.
    exec("INSERT INTO CFGCENTROCUSTO (CODIGOEMPRESA, NATURGRUPO1, MASCGRUPO1) VALUES (1, 1, '9.99.999')");
    // Type 1 is the S of the list above and type 2 the A. Descriptions repeat the classification,
    // so account 10 is "Conta 1.01", which makes the expected rows readable.
    for (const auto& [conta, classif, tipo] : std::vector<std::tuple<int, const char*, int>>{
             {1, "1", 1}, {10, "1.01", 2}, {11, "1.02", 2}, {2, "2", 1}, {20, "2.01", 2}})
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "TIPOCONTROLECONTABIL) VALUES (1, :c, :k, :t, :d, 'LN')",
             {conta, classif, tipo, std::string("Conta ") + classif});
    for (const auto& [centro, classif, tipo] : std::vector<std::tuple<int, const char*, int>>{
             {100, "1", 1}, {101, "1.01", 2}, {102, "1.02", 2}, {103, "1.03", 2}})
        exec(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (1, :c, :t, :k, :d)",
            {centro, tipo, classif, std::string("Centro ") + classif});
    // One managerial line: natureza is 1 for a debit and -1 for a credit, and valor is positive in
    // both cases.
    struct Linha {
        int chave;
        Data data;
        int centro;
        int conta;
        int natureza;
        int valor;
    };
    // VALORLCTOCTB is 1 in both entries, while the balances expected by the tests are 100 and 50.
    // Those amounts come from the LCTOGER lines below, so changing a figure means changing it
    // there.
    for (const auto& [chave, data, deb, cred] : std::vector<std::tuple<int, Data, int, int>>{
             {1, Data(2024, 3, 10), 10, 20}, {2, Data(2024, 3, 20), 11, 20}})
        exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, "
             "VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, :k, 1, :d, :deb, :cred, 1, 'LN', "
             "'01')",
             {chave, data, deb, cred});
    // Entries 1 and 2 balance inside a single cost centre, which is why centres 101 and 102 show
    // 0,00D while their accounts show 100 and 50. Entry 3 has lines here but no LCTOCTB row.
    for (const auto& l : std::vector<Linha>{{1, Data(2024, 3, 10), 101, 10, 1, 100},
                                            {1, Data(2024, 3, 10), 101, 20, -1, 100},
                                            {2, Data(2024, 3, 20), 102, 11, 1, 50},
                                            {2, Data(2024, 3, 20), 102, 20, -1, 50},
                                            {3, Data(2024, 1, 15), 103, 10, 1, 10},
                                            {3, Data(2024, 1, 15), 103, 10, -1, 10}})
        exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
             "DATALCTOCTB, VALORLCTOGER) VALUES (1, :k, :n, :c, :a, :d, :v)",
             {l.chave, l.natureza, l.centro, l.conta, l.data, l.valor});
}

// Handed to the fixture's BancoTeste together with the schema request. The tests delete and insert
// rows of their own, so each one relies on starting from the state this function leaves.
const fw::teste::PreparoBanco kPreparoConsultaSaldoGer{"consultasaldoger", &PrepararConsultaSaldoGer};

// A run's parameters and the rows it shows.
struct CasoConsultaSaldoGer {
    // Holds just what differs from the defaults Rodar fills in. Being ordered by key, its first
    // entry is the cost-centre parameter in the cases below, and that value labels the trace.
    std::map<std::string, std::string> params;
    Textos esperado;
};

class ConsultaSaldoGerTest : public ::testing::Test {
protected:
    // The scripted dialogs must be in the session before a module runs; the transfer test later
    // fetches this same object back to queue an answer.
    ConsultaSaldoGerTest() {
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao.GetUsuario().administrador = true;
    }

    // Created by name, as the menu does; its commands run as the grid's actions.
    fw::TnDMPowerParam& Processo() {
        // Created at the first use and then kept, so a second Rodar in the same test reuses the
        // module along with its earlier parameters. Resetting dono_ is what makes the next call
        // build a new one.
        if (!dono_) dono_ = fw::CriarDMNovo("TVornDPConsultaSaldoGer");
        return dynamic_cast<fw::TnDMPowerParam&>(*dono_);
    }
    void Comando(const char* acao) { Processo().ExecutarAction(acao); }
    fw::TnClientDataSet& Grade() { return Processo().Resultado("nClientDataSet"); }
    // The displayed rows as "mark|cost centre|account|date|current balance".
    Textos Arvore() {
        Textos r;
        auto& ds = Grade();
        // The walk moves the cursor, and the item commands act on the current row. Saving and
        // restoring the position lets a test inspect the tree between two commands.
        const auto pos = ds.GetBookmark();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            const auto t = [&](const char* campo) {
                // A null code becomes empty text, so cost centre 100, which has no account, is
                // written as "+|100||2024-03-31|0,00D".
                auto& f = ds.FieldByName(campo);
                return f.IsNull() ? std::string() : f.AsString();
            };
            r.push_back(fmt::format("{}|{}|{}|{}|{}", t("CONTROLE"), t("CODIGOCENTROCUSTO"), t("CONTACTB"),
                                    ds.FieldByName("DATASALDO").AsData().ToISO(), t("SALDOATUAL")));
        }
        // An empty grid has no row to go back to.
        if (!ds.IsEmpty()) ds.GotoBookmark(pos);
        return r;
    }
    // Takes the map by value so the defaults can be added without touching the caller's copy.
    // try_emplace leaves a key already given alone: pTipoCons 2 from a test wins over the 0 here.
    // A parameter that is neither given nor defaulted, such as pImpSaldoZero, is not written and
    // stays as the module holds it.
    void Rodar(std::map<std::string, std::string> params) {
        params.try_emplace("pCodigoEmpresa", "1");
        params.try_emplace("pDataInicial", "01/03/2024");
        params.try_emplace("pDataFinal", "31/03/2024");
        params.try_emplace("pTipoCons", "0");
        params.try_emplace("pTipoSaldoCtb", "0");
        auto& p = Processo();
        for (const auto& [alias, valor] : params)
            p.Param(alias).SetValue(valor);
        p.Executar();
    }
    // One at a time: every row the walk meets closed is opened, until none is left closed.
    void AbrirUmAUm() {
        // Opening a row inserts children while the walk is under way, so one pass may not reach
        // them all. The outer loop repeats until a full pass finds no "+". It ends because an
        // opened node changes its mark to "-"; an expansion that left the mark as it was would
        // keep it looping.
        auto& ds = Grade();
        for (bool aberto = true; aberto;) {
            aberto = false;
            for (ds.First(); !ds.Eof(); ds.Next())
                if (ds.FieldByName("CONTROLE").AsString() == "+") {
                    Comando("miExpandirItem");
                    aberto = true;
                }
        }
    }
    // Each displayed row as `linha` writes it.
    Textos Linhas(const std::function<std::string(fw::TnClientDataSet&)>& linha) {
        // Unlike Arvore, leaves the cursor at the end, so an item command after it needs Ir first.
        Textos r;
        auto& ds = Grade();
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(linha(ds));
        return r;
    }
    // Puts the grid on the first row of those codes (0: empty).
    void Ir(std::int64_t centro, std::int64_t conta) {
        // Returns with the cursor on the match, ready for an item command. Null counts as 0, so
        // Ir(101, 0) finds the cost centre's own row and not its account rows 101/10 and 101/20.
        auto& ds = Grade();
        const auto codigo = [&](const char* campo) {
            auto& f = ds.FieldByName(campo);
            return f.IsNull() ? std::int64_t{0} : f.AsInt64();
        };
        for (ds.First(); !ds.Eof(); ds.Next())
            if (codigo("CODIGOCENTROCUSTO") == centro && codigo("CONTACTB") == conta) return;
        // FAIL returns from this helper alone, which is why it must be void; the calling test
        // records the failure and carries on.
        FAIL() << centro << "/" << conta << " not on display";
    }

    // The module in dono_ is declared last and therefore destroyed first, while the session and
    // the database still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoConsultaSaldoGer};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dono_;
};

// Every node comes closed. Opening a node shows its direct children, each closed; closing a node removes
// every descendant whatever its depth.
TEST_F(ConsultaSaldoGerTest, AbrirEFecharNos) {
    // The root shows zero because the March debits of 100 and 50 equal the credits of 100 and 50
    // beneath it.
    Rodar({{"pCodigoCentroCusto", "100"}});
    EXPECT_EQ(Arvore(), (Textos{"+|100||2024-03-31|0,00D"}));
    Ir(100, 0);
    Comando("miExpandirItem");
    EXPECT_EQ(Arvore(),
              (Textos{"-|100||2024-03-31|0,00D", "+|101||2024-03-31|0,00D", "+|102||2024-03-31|0,00D"}));
    // Arvore put the cursor back on 100, so this command reaches a node that is already open. The
    // count stays at three: the root and its two children.
    Comando("miExpandirItem");
    EXPECT_EQ(Arvore().size(), 3u) << "only a closed node opens";
    // The rows under 101 are leaves and have no mark, hence the texts starting with "|". Centre
    // 102 stays closed, which shows that opening one node does not touch its sibling.
    Ir(101, 0);
    Comando("miExpandirItem");
    EXPECT_EQ(Arvore(),
              (Textos{"-|100||2024-03-31|0,00D", "-|101||2024-03-31|0,00D", "|101|10|2024-03-31|100,00D",
                      "|101|20|2024-03-31|100,00C", "+|102||2024-03-31|0,00D"}));
    // Closing the root has to take away four rows from two levels: 101 and 102, and the accounts
    // 10 and 20 opened beneath 101.
    Ir(100, 0);
    Comando("miEncolherItem");
    EXPECT_EQ(Arvore(), (Textos{"+|100||2024-03-31|0,00D"}));
}

TEST_F(ConsultaSaldoGerTest, ExpandirTodosIgualAExpandirCadaUm) {
    struct Caso {
        std::map<std::string, std::string> params;
    };
    // The cases cover a listing with rows without movement, a range giving several roots, another
    // value of pTipoCons, and the mirror with two accounts on top.
    for (const auto& c : std::vector<Caso>{
             {{{"pCodigoCentroCusto", "100"}, {"pImpSaldoZero", "1"}}},
             {{{"pCodigoCentroCusto", "100..103"}}},
             {{{"pCodigoCentroCusto", "100"}, {"pTipoCons", "1"}}},
             {{{"pTipoMesclarPlano", "2"}, {"pCodigoCentroCusto", ""}, {"pContaCtb", "1;2"}}}}) {
        SCOPED_TRACE(c.params.begin()->second);
        Rodar(c.params);
        // The step-by-step tree is built first and kept as text, because the second run starts
        // again from the closed tree.
        AbrirUmAUm();
        const auto umAUm = Arvore();
        Rodar(c.params);
        const auto inicial = Arvore();
        Comando("miExpandirTodos");
        EXPECT_EQ(Arvore(), umAUm);
        // Without this, the comparison above would also pass if neither way opened anything.
        EXPECT_GT(umAUm.size(), inicial.size());
        Comando("miEncolherTodos");
        // The first character of a line is the mark. A leaf left on display would start with "|"
        // and fail here, as would a node still marked "-".
        for (const auto& linha : Arvore())
            EXPECT_EQ(linha.front(), '+') << linha;
        // Drops the module so that the next case does not inherit parameters. Otherwise
        // pImpSaldoZero 1 of the first case would still hold in the second, which does not set it.
        dono_.reset();
    }
}

// Accounts over cost centres; monthly balances show the month's last day and still open; a cost centre that
// never moved shows only when rows without movement are listed.
TEST_F(ConsultaSaldoGerTest, EstruturaMensalESemMovimento) {
    // Account 10 also has the January lines of centre 103, a debit and a credit of 10 that cancel
    // out. The balance is therefore 100,00D, and centre 101 is the one child that appears.
    Rodar({{"pTipoMesclarPlano", "2"}, {"pContaCtb", "10"}, {"pTipoCons", "2"}});
    EXPECT_EQ(Arvore(), (Textos{"+||10|2024-03-31|100,00D"}));
    Ir(0, 10);
    Comando("miExpandirItem");
    EXPECT_EQ(Arvore(), (Textos{"-||10|2024-03-31|100,00D", "|101|10|2024-03-31|100,00D"}));

    // The module is still the one from the run above, so the mirror setting and account 10 have to
    // be replaced here; Rodar does not reset parameters missing from its map.
    Processo().Param("pTipoMesclarPlano").SetValue(std::string("1"));
    Processo().Param("pContaCtb").SetValue(std::string());
    // Centre 103 has neither a March movement nor a balance carried from January, 10 minus 10, so
    // it appears only with the listing value 1. The three centres are roots here, since the range
    // leaves out 100.
    for (const auto& [listar, esperado] : std::vector<std::pair<const char*, Textos>>{
             {"0", {"+|101||2024-03-31|0,00D", "+|102||2024-03-31|0,00D"}},
             {"1", {"+|101||2024-03-31|0,00D", "+|102||2024-03-31|0,00D", "+|103||2024-03-31|0,00D"}}}) {
        Rodar({{"pCodigoCentroCusto", "101..103"}, {"pImpSaldoZero", listar}, {"pTipoCons", "0"}});
        EXPECT_EQ(Arvore(), esperado) << listar;
    }
}

TEST_F(ConsultaSaldoGerTest, EmpresaSemConfiguracaoEDatas) {
    // Removes the row the preparation inserted, leaving the chart's own configuration in place, so
    // the message looked for must name the cost centres.
    sessao.GetConexao().ExecuteDirect("DELETE FROM CFGCENTROCUSTO");
    try {
        Rodar({{"pCodigoCentroCusto", "100"}});
        // Reached when the run raises nothing, which would otherwise let the test pass in silence.
        ADD_FAILURE();
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("configuração dos centros de custo"), std::string::npos)
            << e.what();
    }
    // The configuration is still deleted, yet the exception expected is the parameter one, so the
    // missing date is reported ahead of it. Rodar's default date does not step in, because the key
    // is present.
    EXPECT_THROW(Rodar({{"pCodigoCentroCusto", "100"}, {"pDataInicial", ""}}), fw::EnParam);
}

// The five amounts of every row as shown, in April after March's entries and one April entry: opening
// balances, one-sided and two-sided movements, zeros, balances against the group's side (shown with the
// other side's letter) and a credit group on top; the same texts after the tree is closed and opened again,
// and when each node is opened on its own.
TEST_F(ConsultaSaldoGerTest, ValoresMostradosPelaNatureza) {
    auto& con = sessao.GetConexao();
    // The header again has the value 1; the 30.25 expected in the rows comes from the two lines
    // inserted next.
    con.ExecuteDirect(
        "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
        "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB) VALUES (1, 4, 1, :d, 10, "
        "20, 1, 'LN', '01')",
        {Variant(Data(2024, 4, 10))});
    // The amount goes from text to Decimal, so the cents enter the database exactly, without a
    // binary fraction in between.
    for (const auto& [natureza, conta, valor] :
         std::vector<std::tuple<int, int, const char*>>{{1, 10, "30.25"}, {-1, 20, "30.25"}})
        con.ExecuteDirect(
            "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
            "CONTACTB, DATALCTOCTB, VALORLCTOGER) VALUES (1, 4, :n, 101, :a, :d, :v)",
            {natureza, conta, Variant(Data(2024, 4, 10)), Variant(Decimal::Parse(valor))});
    // "centre|account|opening|debit|credit|movement|balance".
    const auto valores = [&] {
        // The amounts are taken as the text the field gives, including the D or C, so the letter
        // is compared along with the figure.
        return Linhas([](fw::TnClientDataSet& ds) {
            std::string linha =
                ds.FieldByName("CODIGOCENTROCUSTO").AsString() + "|" + ds.FieldByName("CONTACTB").AsString();
            for (const char* campo : {"SALDOANTERIOR", "DEBITO", "CREDITO", "MOVIMENTO", "SALDOATUAL"})
                linha += "|" + ds.FieldByName(campo).AsString();
            return linha;
        });
    };
    // Account 10 under centre 101 opens with March's 100,00D, gains 30,25 and ends at 130,25D. In
    // the mirror, account 2 opens with 100 + 50 = 150,00C and ends at 180,25C. A zero follows the
    // group on top: the movement of 102/20 is 0,00D below a cost centre and 0,00C below account 2.
    for (const auto& c : std::vector<CasoConsultaSaldoGer>{
             {{{"pCodigoCentroCusto", "100"}},
              {"100||0,00D|30,25|30,25|0,00D|0,00D", "101||0,00D|30,25|30,25|0,00D|0,00D",
               "101|10|100,00D|30,25|0,00|30,25D|130,25D", "101|20|100,00C|0,00|30,25|30,25C|130,25C",
               "102||0,00D|0,00|0,00|0,00D|0,00D", "102|11|50,00D|0,00|0,00|0,00D|50,00D",
               "102|20|50,00C|0,00|0,00|0,00D|50,00C"}},
             {{{"pTipoMesclarPlano", "2"}, {"pCodigoCentroCusto", ""}, {"pContaCtb", "2"}},
              {"|2|150,00C|0,00|30,25|30,25C|180,25C", "|20|150,00C|0,00|30,25|30,25C|180,25C",
               "101|20|100,00C|0,00|30,25|30,25C|130,25C", "102|20|50,00C|0,00|0,00|0,00C|50,00C"}}}) {
        SCOPED_TRACE(c.params.begin()->second);
        // The case is const, so the April dates go into a copy. Rodar finds both keys present and
        // does not put March back.
        auto params = c.params;
        params["pDataInicial"] = "01/04/2024";
        params["pDataFinal"] = "30/04/2024";
        Rodar(params);
        Comando("miExpandirTodos");
        EXPECT_EQ(valores(), c.esperado);
        // Closes and reopens with no new run between, so amounts that were summed again or lost on
        // the way would differ from the first reading.
        Comando("miEncolherTodos");
        Comando("miExpandirTodos");
        EXPECT_EQ(valores(), c.esperado) << "closed and opened again";
        // A new run brings back the closed tree that AbrirUmAUm needs to start from.
        Rodar(params);
        AbrirUmAUm();
        EXPECT_EQ(valores(), c.esperado) << "each node opened on its own";
        dono_.reset();
    }
}

// Every field of every row as the grid holds it (null apart from an empty text), after "Expandir Todos" and
// with each node opened on its own: marks, codes left empty where a row has none, the description, the
// establishment's nickname, the monthly date and the row's place in the engine's result.
TEST_F(ConsultaSaldoGerTest, CadaCampoDeCadaLinha) {
    const auto linhas = [&] {
        return Linhas([](fw::TnClientDataSet& ds) {
            std::string linha;
            // Writes null as a word to tell it from empty text. A leaf's line starts with "|", so
            // its mark is empty, whereas its missing nickname reads null. Fields go in the
            // dataset's order, so adding or moving a column changes every expected line.
            for (auto& f : ds.Fields())
                linha += (f.IsNull() ? std::string("null") : f.AsString()) + "|";
            return linha;
        });
    };
    // With pRelacionarFiliais the tree comes twice, first for establishment 0 without a nickname,
    // then for 1 as MATRIZ. The last number is the place in the engine's result: accounts take 0
    // to 7 and cost centres 10 to 15, odd for establishment 0 and even for 1. A leaf repeats the
    // two numbers before the description from its parent, as 2 and 2 under centre 101.
    for (const auto& c : std::vector<CasoConsultaSaldoGer>{
             {{{"pCodigoCentroCusto", "100"}, {"pRelacionarFiliais", "1"}},
              {"-|100|null|S|1|1|1   Centro 1|2024-03-31|0,00D|150,00|150,00|0,00D|0,00D|0|1|null|11|",
               "-|101|null|null|2|2|1.01   Centro "
               "1.01|2024-03-31|0,00D|100,00|100,00|0,00D|0,00D|0|1.01|null|13|",
               "|101|10|null|2|2|1.01.001   Conta "
               "1.01|2024-03-31|0,00D|100,00|0,00|100,00D|100,00D|0|1.01.001|null|1|",
               "|101|20|null|2|2|1.01.001   Conta "
               "2.01|2024-03-31|0,00D|0,00|100,00|100,00C|100,00C|0|1.01.001|null|3|",
               "-|102|null|null|3|2|1.02   Centro "
               "1.02|2024-03-31|0,00D|50,00|50,00|0,00D|0,00D|0|1.02|null|15|",
               "|102|11|null|3|2|1.02.001   Conta "
               "1.02|2024-03-31|0,00D|50,00|0,00|50,00D|50,00D|0|1.02.001|null|5|",
               "|102|20|null|3|2|1.02.001   Conta "
               "2.01|2024-03-31|0,00D|0,00|50,00|50,00C|50,00C|0|1.02.001|null|7|",
               "-|100|null|S|1|1|1   Centro 1|2024-03-31|0,00D|150,00|150,00|0,00D|0,00D|1|1|MATRIZ|10|",
               "-|101|null|null|2|2|1.01   Centro "
               "1.01|2024-03-31|0,00D|100,00|100,00|0,00D|0,00D|1|1.01|MATRIZ|12|",
               "|101|10|null|2|2|1.01.001   Conta "
               "1.01|2024-03-31|0,00D|100,00|0,00|100,00D|100,00D|1|1.01.001|MATRIZ|0|",
               "|101|20|null|2|2|1.01.001   Conta "
               "2.01|2024-03-31|0,00D|0,00|100,00|100,00C|100,00C|1|1.01.001|MATRIZ|2|",
               "-|102|null|null|3|2|1.02   Centro "
               "1.02|2024-03-31|0,00D|50,00|50,00|0,00D|0,00D|1|1.02|MATRIZ|14|",
               "|102|11|null|3|2|1.02.001   Conta "
               "1.02|2024-03-31|0,00D|50,00|0,00|50,00D|50,00D|1|1.02.001|MATRIZ|4|",
               "|102|20|null|3|2|1.02.001   Conta "
               "2.01|2024-03-31|0,00D|0,00|50,00|50,00C|50,00C|1|1.02.001|MATRIZ|6|"}},
             {{{"pTipoMesclarPlano", "2"},
               {"pCodigoCentroCusto", ""},
               {"pContaCtb", "1;2"},
               {"pTipoCons", "2"}},
              {"-|null|1|S|1|1|1   Conta 1|2024-03-31|0,00D|150,00|0,00|150,00D|150,00D|0|1|null|5|",
               "-|null|10|null|2|2|1.01   Conta "
               "1.01|2024-03-31|0,00D|100,00|0,00|100,00D|100,00D|0|1.01|null|6|",
               "|101|10|null|2|2|1.01.01   Centro "
               "1.01|2024-03-31|0,00D|100,00|0,00|100,00D|100,00D|0|1.01.01|null|0|",
               "-|null|11|null|3|2|1.02   Conta "
               "1.02|2024-03-31|0,00D|50,00|0,00|50,00D|50,00D|0|1.02|null|7|",
               "|102|11|null|3|2|1.02.01   Centro "
               "1.02|2024-03-31|0,00D|50,00|0,00|50,00D|50,00D|0|1.02.01|null|2|",
               "-|null|2|S|4|1|2   Conta 2|2024-03-31|0,00C|0,00|150,00|150,00C|150,00C|0|2|null|8|",
               "-|null|20|null|5|2|2.01   Conta "
               "2.01|2024-03-31|0,00C|0,00|150,00|150,00C|150,00C|0|2.01|null|9|",
               "|101|20|null|5|2|2.01.01   Centro "
               "1.01|2024-03-31|0,00C|0,00|100,00|100,00C|100,00C|0|2.01.01|null|3|",
               "|102|20|null|5|2|2.01.01   Centro "
               "1.02|2024-03-31|0,00C|0,00|50,00|50,00C|50,00C|0|2.01.01|null|4|"}}}) {
        SCOPED_TRACE(c.params.begin()->second);
        Rodar(c.params);
        Comando("miExpandirTodos");
        EXPECT_EQ(linhas(), c.esperado);
        Rodar(c.params);
        AbrirUmAUm();
        EXPECT_EQ(linhas(), c.esperado) << "each node opened on its own";
        dono_.reset();
    }
}

// After the transfer of a cost centre's lines and closings, the engine's period figures per cost centre and
// account equal those rebuilt straight from the lines and the closings.
TEST_F(ConsultaSaldoGerTest, GeradorIgualAoRefeitoDepoisDaTransferencia) {
    auto& con = sessao.GetConexao();
    // The books of 2024: the entries whose lines move pass the entries' rules, which read the fiscal year.
    con.ExecuteDirect(
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
        "'2024-01-01', '2024-12-31')");
    // A closing of 100 with nature 1, a debit, on 101/20, where entry 1 left a credit of 100. It
    // gives the transfer a closing to move as well as lines.
    con.ExecuteDirect(
        "INSERT INTO ZERAMENTOGER (CODIGOEMPRESA, CODIGOESTAB, DATAZERAGER, CODIGOCENTROCUSTO, CONTACTB, "
        "NATURLCTOGER, VALORZERAGER, ORIGEMDADO) VALUES (1, 1, :d, 101, 20, 1, 100, 1)",
        {Variant(Data(2024, 3, 31))});
    auto& dialogos = dynamic_cast<fw::DialogosRoteirizados&>(sessao.Dialogos());
    // Queued before the module runs, so the answer is already there when the transfer asks for
    // confirmation.
    dialogos.Responder("TVornDPTransferirLctoGer.Confirmar", 0);
    {
        // The inner block destroys the transfer module before the figures are read and the engine
        // is created.
        auto dono = fw::CriarDMNovo("TVornDPTransferirLctoGer");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dono);
        for (const auto& [alias, valor] : std::map<std::string, std::string>{{"pCodigoEmpresa", "1"},
                                                                             {"pDataIni", "01/03/2024"},
                                                                             {"pDataFim", "31/03/2024"},
                                                                             {"pCentroCustoAtual", "101"},
                                                                             {"pCentroCustoNovo", "102"}})
            p.Param(alias).SetValue(valor);
        p.Executar();
    }
    // Rebuilt: the period's lines and closings per cost centre and account, debits and credits apart.
    std::map<std::string, std::pair<Decimal, Decimal>> refeito;
    // The join keeps only lines whose entry exists. "union all" matters because two lines with the
    // same centre, account, nature and amount must both count; a plain union would merge them. The
    // period is bound twice, once for each half.
    auto rs =
        con.ExecuteQuery("select LG.CODIGOCENTROCUSTO, LG.CONTACTB, LG.NATURLCTOCTB, LG.VALORLCTOGER from "
                         "LCTOGER LG join LCTOCTB LC on "
                         "LC.CODIGOEMPRESA = LG.CODIGOEMPRESA and LC.CHAVELCTOCTB = LG.CHAVELCTOCTB where "
                         "LG.CODIGOEMPRESA = 1 and "
                         "LG.DATALCTOCTB between :i and :f union all select CODIGOCENTROCUSTO, CONTACTB, "
                         "NATURLCTOGER, VALORZERAGER "
                         "from ZERAMENTOGER where CODIGOEMPRESA = 1 and DATAZERAGER between :i2 and :f2",
                         {Variant(Data(2024, 3, 1)), Variant(Data(2024, 3, 31)), Variant(Data(2024, 3, 1)),
                          Variant(Data(2024, 3, 31))});
    for (; !rs->Eof(); rs->Next()) {
        // The first sight of a pair creates its entry, and the conditional then picks the side to
        // add to. With lines and closing moved to 102, account 20 there gathers a debit of 100 and
        // credits of 100 + 50 = 150.
        auto& par = refeito[fmt::format("{}/{}", rs->Field(0).AsInt64(), rs->Field(1).AsInt64())];
        (rs->Field(2).AsInt64() == 1 ? par.first : par.second) += rs->Field(3).AsDecimal();
    }
    std::map<std::string, std::pair<Decimal, Decimal>> gerado;
    {
        // Registered under the instance name "Conferencia" and held here by reference, so it is
        // destroyed by that same pair of names below. The figures are copied into gerado before
        // that, as motor and r cannot be used afterwards.
        auto& motor =
            fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPGerarSaldoGerIndividual", nullptr, "Conferencia");
        motor.AplicarTextos({{"pCodigoEmpresa", "1"},
                             {"pCodigoCentroCusto", ""},
                             {"pTipoAgruparData", "0"},
                             {"pTipoMesclarPlano", "1"},
                             {"pRelacionarEstab", "0"},
                             {"pListarContasMovimentoZero", "0"},
                             {"pTipoSaldoCtb", "0"}});
        motor.Param("pDataInicial").SetAsDate(Data(2024, 3, 1));
        motor.Param("pDataFinal").SetAsDate(Data(2024, 3, 31));
        motor.Executar();
        auto& r = motor.Resultado("nClientDataSet");
        for (r.First(); !r.Eof(); r.Next()) {
            const auto centro = r.FieldByName("CODIGOCENTROCUSTO").AsInt64();
            const auto conta = r.FieldByName("CONTACTB").AsInt64();
            // Rows without a cost centre or without an account are totals of others, and rows of a
            // single establishment repeat amounts already in establishment 0. Letting the latter
            // in would overwrite entries, since the key holds only centre and account.
            if (centro == 0 || conta == 0 || r.FieldByName("CODIGOESTAB").AsInt64() != 0) continue;
            const auto deb = r.FieldByName("DEBITO").AsDecimal();
            const auto cred = r.FieldByName("CREDITO").AsDecimal();
            // A pair with no debit or credit in the period has no counterpart in the rebuilt map,
            // so keeping it would make the two lists differ.
            if (!deb.IsZero() || !cred.IsZero()) gerado[fmt::format("{}/{}", centro, conta)] = {deb, cred};
        }
        fw::DestruirDM("TVornDPGerarSaldoGerIndividual", "Conferencia");
    }
    // Rescaling to two places makes 100 and 100.00 the same text. Both maps are ordered by key, so
    // the lists line up pair by pair and a difference shows which account is off.
    const auto textos = [](const std::map<std::string, std::pair<Decimal, Decimal>>& m) {
        Textos r;
        for (const auto& [par, v] : m)
            r.push_back(par + " D" + v.first.Rescale(2).ToString() + " C" + v.second.Rescale(2).ToString());
        return r;
    };
    EXPECT_EQ(textos(gerado), textos(refeito));
    // The equality above would also hold if the transfer had moved nothing. Entry 1 put a debit of
    // 100 on 101/10, so its absence proves that the lines did move.
    EXPECT_EQ(refeito.count("101/10"), 0u) << "the old cost centre keeps nothing of the period";
}

} // namespace
} // namespace vorn
