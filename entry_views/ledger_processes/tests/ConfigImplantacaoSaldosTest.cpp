// Opening balances typed on the asset and liability trees: the trees with their synthetic totals, the change
// marks a post leaves (none when nothing changed), the save of both trees in one transaction, and the refresh
// that puts the active company and establishment on the panel.

#include "entry_views/ledger_processes/VornDPConfigImplantacaoSaldos_U.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/session/tests/ApoioSessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

// Company 1's fiscal year starts on 2024-01-01, so the balances are of 2023-12-31. Assets: 1.01 (100) over
// cash 101 and banks 102, 1.02 (110) over buildings 111; liabilities: 2.01 (200) over suppliers 201. Normal
// balances: 101 1,000.00 D, 102 250.50 D, 201 800.00 C; corporate: 102 300.00 D.
class ConfigImplantacaoSaldosTest : public ::testing::Test {
protected:
    // Everything is seeded before any screen is opened, because Abrir loads the trees from these
    // tables and reads the session's user and dialogs. Each test gets a fresh fixture, so what one
    // test saves does not reach the next.
    void SetUp() override {
        // Emptied first so that the fiscal year inserted next is the one in force. The balance
        // date hangs on it: the day before 2024-01-01 is 2023-12-31, which is also the DATASALDO
        // of the rows seeded below.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        // Type 1 comes out as "S" and type 2 as "A" in the trees. Parents follow the
        // classification: 1.01.01 hangs under 1.01, so account 101 gets parent 100, and the top
        // rows get parent 0. Account 301 (3.01.01) belongs to neither tree, and the expected lists
        // leave it out.
        for (const auto& [conta, tipo, classif, descr] :
             std::vector<std::tuple<int, int, const char*, const char*>>{
                 {100, 1, "1.01", "Circulante"},
                 {101, 2, "1.01.01", "Caixa"},
                 {102, 2, "1.01.02", "Bancos"},
                 {110, 1, "1.02", "Não circulante"},
                 {111, 2, "1.02.01", "Imóveis"},
                 {200, 1, "2.01", "Passivo circulante"},
                 {201, 2, "2.01.01", "Fornecedores"},
                 {301, 2, "3.01.01", "Receitas"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, :d)",
                                  {conta, tipo, classif, descr});
        // Values are stored without a sign; the nature carries it, 1 for debit and -1 for credit.
        // No user is written, so a seeded row reads back from Gravados with an empty last field,
        // while a row saved by the screen ends in 7.
        for (const auto& [tipo, conta, natureza, valor] :
             std::vector<std::tuple<const char*, int, int, const char*>>{{"LN", 101, 1, "1000.00"},
                                                                         {"LN", 102, 1, "250.50"},
                                                                         {"LN", 201, -1, "800.00"},
                                                                         {"LS", 102, 1, "300.00"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, "
                "CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (1, 1, 0, :t, "
                ":c, '2023-12-31', :n, :v, 2)",
                {tipo, conta, natureza, Decimal::Parse(valor)});
        // The session takes ownership of the dialogs in SetDialogos, so the raw pointer has to be
        // taken before the move. It is good for as long as the session keeps that object.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        // Code 7 reappears in two expectations: as the user of saved rows and as the folder name
        // of the user's settings file.
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Contador"};
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao.Selecao().SetParam("CodigoEstab", Variant(1));
    }

    // Fills the panel and loads both trees from the database. The balance date is not among the
    // texts: it follows from the company, and the first test checks it. Opening again reads the
    // tables anew, so changes typed earlier but not saved do not show.
    TVornDPConfigImplantacaoSaldos& Abrir(const char* tipo) {
        auto& p =
            fw::CriarDMComo<TVornDPConfigImplantacaoSaldos>("TVornDPConfigImplantacaoSaldos", nullptr, tipo);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", "1"},
                         {"pCodigoMoeda", "0"},
                         {"pTipoLancamento", tipo}});
        p.Executar();
        return p;
    }

    // "id;parent;S/A;classification;nature;value;mark" per row, in tree order.
    static std::vector<std::string> Linhas(fw::TnClientDataSet& ds) {
        // Walking the rows moves the dataset's cursor to the end, so a test has to position it
        // again before it reads a field. Values are rounded to two places to give one text form,
        // such as "1250.50", whatever scale the field holds.
        std::vector<std::string> linhas;
        for (ds.First(); !ds.Eof(); ds.Next())
            linhas.push_back(fmt::format(
                "{};{};{};{};{};{};{}", ds.FieldByName("ID").AsString(),
                ds.FieldByName("IDPARENT").AsString(), ds.FieldByName("TIPO").AsString(),
                ds.FieldByName("ClassificacaoConta").AsString(), ds.FieldByName("NATUREZASALDO").AsString(),
                fw::RoundValor(ds.FieldByName("VALORSALDO").AsDecimal(), 2).ToString(),
                ds.FieldByName("ALTERADO").AsString()));
        return linhas;
    }

    // Types a balance the way the grid does; the Post is what sets the ALTERADO mark. The function
    // returns void because ASSERT_TRUE needs that, and a failed assertion leaves this helper but
    // not the calling test. Afterwards the cursor is still on the account, so callers can read its
    // mark directly.
    static void Digitar(fw::TnClientDataSet& ds, int conta, const char* valor, int natureza) {
        ASSERT_TRUE(ds.Locate("CONTACTB", {Variant(conta)}));
        ds.Edit();
        // Both fields are set on each call, even to the value they already have. That is how the
        // "nothing changed" cases check that the mark comes from comparing values and not from the
        // mere fact of an edit.
        ds.FieldByName("VALORSALDO").SetValue(Variant(Decimal::Parse(valor)));
        ds.FieldByName("NATUREZASALDO").SetValue(Variant(natureza));
        ds.Post();
    }

    // "type;account;date;nature;value;origin;user" of the stored rows.
    std::vector<std::string> Gravados() {
        // Reads the table itself rather than the trees, so it shows what was really written. The
        // order is type, then account, so LN rows come before LS rows and tests can pick a row by
        // its index. There is no filter on date or establishment: a stray duplicate would show up
        // as an extra line.
        std::vector<std::string> linhas;
        auto rs = fw::ExecutarSQL(
            con,
            "SELECT TIPOLANCAMENTO, CONTACTB, DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO, "
            "CODIGOUSUARIO FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = :e ORDER BY TIPOLANCAMENTO, "
            "CONTACTB",
            {Variant(1)});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas.push_back(fmt::format("{};{};{};{};{};{};{}", rs->Valor(i, 0).AsString(),
                                         rs->Valor(i, 1).AsString(), rs->Valor(i, 2).AsData().ToString(),
                                         rs->Valor(i, 3).AsString(),
                                         fw::RoundValor(rs->Valor(i, 4).AsDecimal(), 2).ToString(),
                                         rs->Valor(i, 5).IsNull() ? "" : rs->Valor(i, 5).AsString(),
                                         rs->Valor(i, 6).IsNull() ? "" : rs->Valor(i, 6).AsString()));
        return linhas;
    }

    // The order of these members matters: they are built top to bottom and destroyed in reverse.
    // The session needs the database to connect, the scope needs the session, and the connection
    // is a reference into the session.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Not owned here; SetUp points it at the object the session holds.
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// A synthetic row shows the sum of the accounts under it, and each type of view works out its own
// totals.
TEST_F(ConfigImplantacaoSaldosTest, ArvoresComTotaisPorTipo) {
    auto& ln = Abrir("LN");
    EXPECT_EQ(ln.Param("pDataSaldo").GetAsDate(), fw::Data(2023, 12, 31));
    // Account 100 is 1,000.00 + 250.50 = 1,250.50. Accounts without a stored row, such as 111, are
    // still listed with 0.00 and debit nature.
    EXPECT_EQ(Linhas(ln.Ativo()), (std::vector<std::string>{"100;0;S;1.01  Circulante;1;1250.50;0",
                                                            "101;100;A;1.01.01  Caixa;1;1000.00;0",
                                                            "102;100;A;1.01.02  Bancos;1;250.50;0",
                                                            "110;0;S;1.02  Não circulante;1;0.00;0",
                                                            "111;110;A;1.02.01  Imóveis;1;0.00;0"}));
    // On the liability side the total keeps the credit nature, -1, and its value stays positive.
    EXPECT_EQ(Linhas(ln.Passivo()),
              (std::vector<std::string>{"200;0;S;2.01  Passivo circulante;-1;800.00;0",
                                        "201;200;A;2.01.01  Fornecedores;-1;800.00;0"}));
    // The corporate view adds its own rows; an account with only a normal row is marked 4.
    auto& ls = Abrir("LS");
    // Account 102 has a row of each type, so it shows 250.50 + 300.00 = 550.50 with mark 0.
    // Account 101 shows its normal 1,000.00 with mark 4, and the total is 1,000.00 + 550.50 =
    // 1,550.50.
    EXPECT_EQ(Linhas(ls.Ativo()), (std::vector<std::string>{"100;0;S;1.01  Circulante;1;1550.50;0",
                                                            "101;100;A;1.01.01  Caixa;1;1000.00;4",
                                                            "102;100;A;1.01.02  Bancos;1;550.50;0",
                                                            "110;0;S;1.02  Não circulante;1;0.00;0",
                                                            "111;110;A;1.02.01  Imóveis;1;0.00;0"}));
}

// The mark tells the save what to do with a row: 0 nothing, 1 a value where this view showed none
// of its own, 2 a changed value or nature, 3 cleared to zero, 4 a normal value merely shown in the
// corporate view.
TEST_F(ConfigImplantacaoSaldosTest, MarcasDeAlteracao) {
    struct Caso {
        const char* nome;
        const char* tipo;
        int conta;
        const char* valor;
        int natureza;
        int marca;
    };
    // The same typing gives different marks by view. Changing the nature of 101 is 2 in LN, where
    // the account has its own row, but 1 in LS, where it has none yet. Zero gives 3 in both.
    const Caso casos[] = {
        {"nada mudou", "LN", 101, "1000.00", 1, 0},
        {"outro valor", "LN", 101, "900.00", 1, 2},
        {"zerado", "LN", 101, "0", 1, 3},
        {"de zero a um valor", "LN", 111, "50.00", 1, 1},
        {"só a natureza", "LN", 101, "1000.00", -1, 2},
        {"valor do normal, nada mudou", "LS", 101, "1000.00", 1, 4},
        {"valor do normal, outra natureza", "LS", 101, "1000.00", -1, 1},
        {"valor do normal, outro valor", "LS", 101, "10.00", 1, 1},
        {"valor do normal zerado", "LS", 101, "0", 1, 3},
    };
    // No case saves, so each one starts again from the seeded balances when Abrir reloads them.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& p = Abrir(c.tipo);
        Digitar(p.Ativo(), c.conta, c.valor, c.natureza);
        EXPECT_EQ(p.Ativo().FieldByName("ALTERADO").AsInteger(), c.marca);
        // Mark 4 is set by the load and not by the user, so it must not count as a pending change;
        // otherwise closing an untouched corporate view would ask to save.
        EXPECT_EQ(p.pTeveAlteracao(), c.marca != 0 && c.marca != 4);
    }
    // A synthetic row is not edited.
    auto& p = Abrir("LN");
    ASSERT_TRUE(p.Ativo().Locate("CONTACTB", {Variant(100)}));
    // The refusal comes at Edit, before any value can be typed, and the dataset must be left in
    // browse state.
    EXPECT_THROW(p.Ativo().Edit(), fw::EAbort);
    EXPECT_FALSE(p.Ativo().EmEdicao());
}

// Changes on both trees go through one save, covering an update, a removal, a first value and a
// liability. The corporate view is then opened on the result, so its second half depends on the
// balances saved in the first.
TEST_F(ConfigImplantacaoSaldosTest, SalvarAsDuasArvoresNumaTransacao) {
    // Account 111 has a normal row of another date: the tree shows 0 and the save updates that row.
    con.ExecuteDirect(
        "INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
        "DATASALDO, NATUREZASALDO, VALORSALDO, ORIGEMDADO) VALUES (1, 1, 0, 'LN', 111, '2023-06-30', 1, "
        "10, 3)");
    auto& ln = Abrir("LN");
    Digitar(ln.Ativo(), 101, "900.00", 1);
    Digitar(ln.Ativo(), 102, "0", 1);
    // With this the four edits carry the marks 2, 3, 1 and 2. The stored row of 111 moves from
    // 2023-06-30 to 2023-12-31 and its origin from 3 to 2; no second row appears for the account.
    Digitar(ln.Ativo(), 111, "50.00", 1);
    Digitar(ln.Passivo(), 201, "700.00", -1);
    // Closing asks; "Sim" saves and reloads.
    dialogos->Responder("SalvarImplantacaoSaldos", 0);
    // The answer has to be queued before this call, since the question is asked inside it. Answer
    // 0 is "Sim" and 1 is "Não".
    ln.VerificarAlteracaoPendente();
    EXPECT_FALSE(ln.pTeveAlteracao());
    // The normal row of 102, typed as zero, is gone, while its corporate row stays as seeded,
    // still without a user.
    EXPECT_EQ(Gravados(),
              (std::vector<std::string>{"LN;101;31/12/2023;1;900.00;2;7", "LN;111;31/12/2023;1;50.00;2;7",
                                        "LN;201;31/12/2023;-1;700.00;2;7", "LS;102;31/12/2023;1;300.00;2;"}));
    // The trees were reloaded after the save: the total follows the new 700.00 and the marks are
    // back to 0.
    EXPECT_EQ(Linhas(ln.Passivo()),
              (std::vector<std::string>{"200;0;S;2.01  Passivo circulante;-1;700.00;0",
                                        "201;200;A;2.01.01  Fornecedores;-1;700.00;0"}));

    // Corporate view: 101 shows its normal value; typed, it gets a corporate row; cleared again, the save
    // deletes nothing and the normal value shows again.
    auto& ls = Abrir("LS");
    // The corporate row stores 1,200.00 exactly as typed; the normal 900.00 is not taken off it.
    Digitar(ls.Ativo(), 101, "1200.00", 1);
    ls.Salvarconfiguraes1Click();
    EXPECT_EQ(Gravados().back(), "LS;102;31/12/2023;1;300.00;2;");
    EXPECT_EQ(Gravados()[Gravados().size() - 2], "LS;101;31/12/2023;1;1200.00;2;7");
    Digitar(ls.Ativo(), 101, "0", 1);
    ls.Salvarconfiguraes1Click();
    // There were five rows with the corporate one of 101 and four once it is cleared: that row is
    // gone and the three LN rows remain.
    EXPECT_EQ(Gravados().size(), 4U);
    ASSERT_TRUE(ls.Ativo().Locate("CONTACTB", {Variant(101)}));
    // The value shown is the 900.00 saved earlier in this test, not the seeded 1,000.00, and mark
    // 4 says it again comes from the normal row.
    EXPECT_EQ(fw::RoundValor(ls.Ativo().FieldByName("VALORSALDO").AsDecimal(), 2).ToString(), "900.00");
    EXPECT_EQ(ls.Ativo().FieldByName("ALTERADO").AsInteger(), 4);

    // "Não" leaves the changes unsaved.
    Digitar(ls.Ativo(), 111, "5.00", 1);
    dialogos->Responder("SalvarImplantacaoSaldos", 1);
    ls.VerificarAlteracaoPendente();
    EXPECT_TRUE(ls.pTeveAlteracao());
    EXPECT_EQ(Gravados().size(), 4U);
}

// Sets one panel item per case and checks what the change does to that item, to the balance date
// and to what stays editable. No tree is loaded here.
TEST_F(ConfigImplantacaoSaldosTest, PainelSegueEmpresaEFilialAtivas) {
    // Company 2 starts its year on 2025-04-01, so choosing it must give a balance date of
    // 31/03/2025.
    con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
                      "(2, '2025-04-01', "
                      "'2026-03-31')");
    struct Caso {
        const char* nome;
        const char* estabAtivo; // gCodigoEstabAtiva; nullptr: none
        bool soEmpresa1;        // the user may see only company 1
        const char* alias;
        const char* valor;
        const char* esperadoItem;
        const char* esperadoData;
    };
    // The date changes only for a company the user may see: with company 0, or a company outside
    // the user's list, it stays empty. With establishment 3 active, a typed 5 turns back into 3;
    // with none active, the 5 is kept.
    const Caso casos[] = {
        {"empresa: a data do exercício", nullptr, false, "pCodigoEmpresa", "2", "2", "31/03/2025"},
        {"empresa zero: a data fica", nullptr, false, "pCodigoEmpresa", "0", "0", ""},
        {"empresa que o usuário não vê: a data fica", nullptr, true, "pCodigoEmpresa", "2", "2", ""},
        {"filial: a ativa", "3", false, "pCodigoEstab", "5", "3", ""},
        {"filial sem ativa: a informada", nullptr, false, "pCodigoEstab", "5", "5", ""},
        {"data", nullptr, false, "pDataSaldo", "01/01/2020", "01/01/2020", "01/01/2020"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sessao.GetGlobais().Gravar("gCodigoEstabAtiva", c.estabAtivo ? c.estabAtivo : "");
        // An empty optional means no restriction on companies, while a set limits the user to its
        // members. It has to be reset because the same user serves all the cases.
        if (c.soEmpresa1)
            sessao.GetUsuario().empresas = std::set<std::int64_t>{1};
        else
            sessao.GetUsuario().empresas.reset();
        // Created without Abrir, because the panel must start unfilled: several cases expect an
        // empty date, which Abrir's company would already have filled in.
        auto& p = fw::CriarDMComo<TVornDPConfigImplantacaoSaldos>("TVornDPConfigImplantacaoSaldos", nullptr,
                                                                  c.nome);
        EXPECT_TRUE(p.Param("pCodigoEstab").Visivel());
        auto& item = p.Param(c.alias);
        // Enabled beforehand, so that finding the item disabled afterwards shows that the change
        // itself locked it.
        item.SetHabilitado(true);
        item.SetValue(c.valor);
        EXPECT_EQ(item.GetAsString(), c.esperadoItem);
        EXPECT_EQ(p.Param("pDataSaldo").GetAsString(), c.esperadoData);
        // The company stays editable; the establishment and the date do not.
        EXPECT_EQ(item.Habilitado(), std::string_view(c.alias) == "pCodigoEmpresa");
    }
}

// Refresh compares the panel with the active company and establishment. If they differ it offers
// to save pending changes first and then moves the panel, so the save still goes to the
// establishment whose balances were loaded.
TEST_F(ConfigImplantacaoSaldosTest, RefreshAlinhaPainelComEmpresaEFilialAtivas) {
    struct Caso {
        const char* nome;
        const char* empresaAtiva; // gCodigoEmpresaAtiva, gCodigoEstabAtiva; "": none
        const char* estabAtivo;
        bool pendente;               // 101 typed as 900.00 and not saved
        std::optional<int> resposta; // 0 "Sim", 1 "Não"; none: no question expected
        const char* esperadoEmpresa;
        const char* esperadoEstab;
        const char* esperado101; // account 101's stored normal value
    };
    // The panel moves even after "Não", and the typed value stays pending. With nothing active, or
    // with the same company and establishment, there is no question and the pending change is left
    // alone.
    const Caso casos[] = {
        {"as mesmas: nada muda", "1", "1", true, std::nullopt, "1", "1", "1000.00"},
        {"outra filial, sem alterações: sem pergunta", "1", "3", false, std::nullopt, "1", "3", "1000.00"},
        {"outra filial, Sim: salva na filial carregada", "1", "3", true, 0, "1", "3", "900.00"},
        {"outra empresa, Não: nada salvo", "2", "1", true, 1, "2", "1", "1000.00"},
        {"sem ativas: o painel fica", "", "", true, std::nullopt, "1", "1", "1000.00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The "Sim" case leaves 900.00 stored, so the balance is put back to 1,000.00 before each
        // case.
        fw::ExecutarSQLDireto(con,
                              "UPDATE IMPLSALDOCTB SET VALORSALDO = 1000 WHERE CONTACTB = 101 AND "
                              "TIPOLANCAMENTO = 'LN'",
                              {});
        // Cleared before opening, since an active establishment left by the previous case would
        // replace the 1 that Abrir fills in. The case's own values are set after the typing, as if
        // the user had switched while the screen was open.
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "");
        sessao.GetGlobais().Gravar("gCodigoEstabAtiva", "");
        auto& p = Abrir("LN");
        if (c.pendente) Digitar(p.Ativo(), 101, "900.00", 1);
        sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", c.empresaAtiva);
        sessao.GetGlobais().Gravar("gCodigoEstabAtiva", c.estabAtivo);
        // The list of questions grows over the cases, so each one counts only the difference.
        const auto perguntasAntes = dialogos->Feitas().size();
        if (c.resposta) dialogos->Responder("SalvarImplantacaoSaldos", *c.resposta);
        p.Refresh();
        EXPECT_EQ(dialogos->Feitas().size() - perguntasAntes, c.resposta ? 1U : 0U);
        EXPECT_EQ(p.Param("pCodigoEmpresa").GetAsString(), c.esperadoEmpresa);
        EXPECT_EQ(p.Param("pCodigoEstab").GetAsString(), c.esperadoEstab);
        // Comparing an empty optional with 0 gives true, so the change stays pending both when
        // nothing was asked and when the answer was "Não"; only "Sim" clears it.
        EXPECT_EQ(p.pTeveAlteracao(), c.pendente && c.resposta != 0);
        // Reads establishment 1 on purpose: in the "Sim" case the panel already shows 3, but the
        // 900.00 must be in the row of the one that was loaded.
        auto rs = fw::ExecutarSQL(con,
                                  "SELECT VALORSALDO FROM IMPLSALDOCTB WHERE CODIGOESTAB = 1 AND CONTACTB = "
                                  "101 AND TIPOLANCAMENTO = 'LN'",
                                  {});
        ASSERT_EQ(rs->RecordCount(), 1U);
        EXPECT_EQ(fw::RoundValor(rs->Valor(0, 0).AsDecimal(), 2).ToString(), c.esperado101);
    }
}

// The panel's values go to the user's settings file only while the screen's form is open.
TEST_F(ConfigImplantacaoSaldosTest, RefreshGuardaValoresComFormAberto) {
    fw::teste::PastaTemporaria pasta;
    // Declared after the temporary folder it uses, so it is destroyed before that folder is.
    fw::teste::PastaDadosTeste dados(pasta.Caminho());
    const auto arquivo = pasta.Caminho() / "usuarios" / "7" / "Vorn.ini";
    auto& p = Abrir("LN");
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    sessao.GetGlobais().Gravar("gCodigoEstabAtiva", "3");
    // Without its form the panel's values are not stored.
    p.Refresh();
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    fw::ShowForm(p);
    // Another establishment is needed here: the first Refresh already moved the panel to 3, and
    // the second must have a change to carry out.
    sessao.GetGlobais().Gravar("gCodigoEstabAtiva", "4");
    p.Refresh();
    const auto texto = fw::teste::PastaTemporaria::Ler(arquivo);
    EXPECT_NE(texto.find("[TVornDPConfigImplantacaoSaldos]\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("pCodigoEstab=4\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("pCodigoEmpresa=1\n"), std::string::npos) << texto;
}

TEST_F(ConfigImplantacaoSaldosTest, PesquisarNaArvoreDaGradeComFoco) {
    auto& p = Abrir("LN");
    const auto conta = [](fw::TnClientDataSet& ds) { return ds.FieldByName("CONTACTB").AsInteger(); };
    // A reference to the live list of messages, so the counts below add up through the test: 1, 2,
    // then 3.
    auto& mostradas = dialogos->Mostradas();
    // No grid has had the focus yet: there is nothing to search and nothing is asked.
    p.Pesquisar();
    EXPECT_TRUE(mostradas.empty());

    // Ctrl+F3 then F3 on the asset grid: each row holding the text, then back to the first row.
    p.SetGradeFoco("MTEhAtivo");
    // Starting from the last row shows that a new search begins at the top: it finds 100, not
    // something after 111.
    p.Ativo().Last();
    dialogos->ResponderTexto("TVornDPConfigImplantacaoSaldos.Pesquisar", "1.01");
    ASSERT_TRUE(p.ExecutarAction("actPesquisar"));
    EXPECT_EQ(conta(p.Ativo()), 100);
    // F3 goes on from the current row. After 102 no row holds "1.01" (110 and 111 have 1.02), so
    // the next call gives the message and returns to row 100.
    for (const int esperada : {101, 102}) {
        ASSERT_TRUE(p.ExecutarAction("actPesquisarNext"));
        EXPECT_EQ(conta(p.Ativo()), esperada);
    }
    EXPECT_TRUE(mostradas.empty());
    p.PesquisarProxima();
    EXPECT_EQ(conta(p.Ativo()), 100);
    ASSERT_EQ(mostradas.size(), 1U);
    EXPECT_EQ(mostradas.back(), "Texto não encontrado!!");

    // Letter case and accents ignored; the hidden fields (ID, ALTERADO...) are not searched.
    dialogos->ResponderTexto("TVornDPConfigImplantacaoSaldos.Pesquisar", "IMÓVEIS");
    p.Pesquisar();
    EXPECT_EQ(conta(p.Ativo()), 111);
    // In the corporate view only account 101's hidden ALTERADO holds a 4.
    auto& ls = Abrir("LS");
    ls.SetGradeFoco("MTEhAtivo");
    ls.Ativo().Last();
    dialogos->ResponderTexto("TVornDPConfigImplantacaoSaldos.Pesquisar", "4");
    ls.Pesquisar();
    // No visible value in this tree holds a 4, so the search fails and lands on the first row. Had
    // the hidden mark been searched, it would have stopped at 101.
    EXPECT_EQ(conta(ls.Ativo()), 100);
    EXPECT_EQ(mostradas.size(), 2U);

    // The liability grid searches its own tree; an empty text finds nothing.
    p.SetGradeFoco("MTEhPassivo");
    // Parks the asset cursor on 111, so the check below can show that a search on the liability
    // grid does not move it.
    p.Ativo().Last();
    dialogos->ResponderTexto("TVornDPConfigImplantacaoSaldos.Pesquisar", "fornec");
    p.Pesquisar();
    EXPECT_EQ(conta(p.Passivo()), 201);
    EXPECT_EQ(conta(p.Ativo()), 111);
    dialogos->ResponderTexto("TVornDPConfigImplantacaoSaldos.Pesquisar", "");
    p.Pesquisar();
    EXPECT_EQ(conta(p.Passivo()), 200);
    EXPECT_EQ(mostradas.size(), 3U);
    // Giving up moves nothing.
    p.Passivo().Last();
    // No value stands for a cancelled question, unlike the empty text above, which is a search
    // that fails and moves to the first row.
    dialogos->ResponderTexto("TVornDPConfigImplantacaoSaldos.Pesquisar", std::nullopt);
    p.Pesquisar();
    EXPECT_EQ(conta(p.Passivo()), 201);
    EXPECT_EQ(mostradas.size(), 3U);
}

// Checks the shortcut and runs its action, which must save the liability tree although no grid was
// given the focus.
TEST_F(ConfigImplantacaoSaldosTest, F4Salva) {
    auto& p = Abrir("LN");
    EXPECT_EQ(p.FindAction("actSalvarConfiguracoes")->Atalho(), "F4");
    Digitar(p.Passivo(), 201, "650.00", -1);
    ASSERT_TRUE(p.ExecutarAction("actSalvarConfiguracoes"));
    EXPECT_FALSE(p.pTeveAlteracao());
    // Index 2 is the third LN row, after accounts 101 and 102.
    EXPECT_EQ(Gravados()[2], "LN;201;31/12/2023;-1;650.00;2;7");
}

// Under the web client's name it is the same screen, which refuses a company other than the active one and
// none at all; the balance date follows the company and a typed balance is saved with the user.
TEST_F(ConfigImplantacaoSaldosTest, NomeDaWeb) {
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    auto& p = fw::CriarDMComo<TVornDPConfigImplantacaoSaldos>("TVornDPConfigImplantacaoSaldosCloud");
    struct Caso {
        const char* empresa;
        const char* estab;
        const char* erro;
    };
    // The comparison with the active company comes first: with company 1 active, even company 0 is
    // refused as different and not as missing.
    for (const auto& caso : std::vector<Caso>{{"2", "1", "Empresa difere da empresa selecionada!"},
                                              {"0", "0", "Empresa difere da empresa selecionada!"}}) {
        SCOPED_TRACE(caso.empresa);
        p.AplicarTextos(
            {{"pCodigoEmpresa", caso.empresa}, {"pCodigoEstab", caso.estab}, {"pCodigoMoeda", "0"}});
        try {
            p.Executar();
            // Reached only if Executar accepts the panel; without it a missing refusal would pass
            // unnoticed.
            ADD_FAILURE() << "no refusal";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pCodigoEmpresa");
            EXPECT_STREQ(e.what(), caso.erro);
        }
    }
    // With 0 active as well, the panel no longer differs and the check for an empty company gets
    // its turn.
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "0");
    p.AplicarTextos({{"pCodigoEmpresa", "0"}, {"pCodigoEstab", "0"}});
    try {
        p.Executar();
        ADD_FAILURE() << "no refusal";
    } catch (const fw::EnParam& e) {
        EXPECT_STREQ(e.what(), "Parâmetro empresa não preenchido!");
    }
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    p.AplicarTextos(
        {{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pCodigoMoeda", "0"}, {"pTipoLancamento", "LN"}});
    // Read before Executar: setting the company is enough to fill in the date.
    EXPECT_EQ(p.Param("pDataSaldo").GetAsString(), "31/12/2023");
    p.Executar();
    Digitar(p.Ativo(), 111, "75.00", 1);
    p.Salvarconfiguraes1Click();
    // The new row of 111 sorts after 101 and 102 and before 201, hence index 2.
    EXPECT_EQ(Gravados()[2], "LN;111;31/12/2023;1;75.00;2;7");
}

} // namespace
} // namespace vorn
