// The managerial lines of an entry side over a real database: the side's lines with their totals, the
// close question, the line rules in their fields, the web screens of one side, the deletes and re-dating
// of an entry's lines, and the automatic split by the account's distribution with its rounding.

#include "entries/managerial_balances/RateioGerencial.h"
#include "entries/managerial_balances/VornDMLctoGer_U.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using fw::teste::EsperarErroCampo;

// Amounts and percentages come in as text, so 33.33 or 0.40 reaches the code as an exact decimal
// and never passes through a double.
Decimal D(const char* texto) {
    return Decimal::Parse(texto);
}

// Company 1 uses cost centres from 2024-01-01; company 2 does not. Company 1: cost centre 100 synthetic,
// 101 to 103 analytic; account 40 is related to cost centres 101 and 102 only. Company 2 has cost centre 201.
class LctoGerTest : public ::testing::Test {
protected:
    // Rows go straight into the tables by SQL, past the module's rules, so a test starts from
    // known data even where the rules would refuse it.
    void SetUp() override {
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, "
                          "DATAINICIALEXERC, DATAFINALEXERC, DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES "
                          "(1, '1', '2024-01-01', '2024-01-01', '2024-12-31', '2024-03-01', '2024-03-31'), "
                          "(2, '0', NULL, '2024-01-01', '2024-12-31', NULL, NULL)");
        // Both companies get the same five accounts; 10 is the only one of type 1. Account 99 is
        // in neither plan, and the tests use it as the account that must be refused.
        for (int empresa : {1, 2})
            for (const auto& [conta, tipo, classif] : std::vector<std::tuple<int, int, const char*>>{
                     {10, 1, "1"}, {11, 2, "1.01"}, {12, 2, "1.02"}, {40, 2, "4.01"}, {50, 2, "5.01"}})
                fw::ExecutarSQLDireto(
                    con,
                    "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                    "DESCRCONTA) VALUES (:e, :c, :t, :cl, 'Conta')",
                    {empresa, conta, tipo, classif});
        for (const auto& [empresa, centro, tipo, classif] :
             std::vector<std::tuple<int, int, int, const char*>>{{1, 100, 1, "1"},
                                                                 {1, 101, 2, "1.01"},
                                                                 {1, 102, 2, "1.02"},
                                                                 {1, 103, 2, "1.03"},
                                                                 {2, 201, 2, "1.01"}})
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO, DESCRCENTROCUSTO) VALUES (:e, :c, :t, :cl, :d)",
                {empresa, centro, tipo, classif, fmt::format("Centro {}", centro)});
        // These rows narrow account 40 to two centres, so 103 is refused there. Accounts 11 and 12
        // have no rows here and take any analytic centre of the company.
        con.ExecuteDirect(
            "INSERT INTO PLESPECCENCUSRELAC (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO) VALUES "
            "(1, 40, 101), (1, 40, 102)");
        // Entry 7 is the only accounting entry in the database: debit on 11, credit on 12, value
        // 100. Entry 8, used by some tests, exists only as managerial lines, and entry 99 not at
        // all.
        con.ExecuteDirect("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, "
                          "CONTACTBCRED, VALORLCTOCTB) VALUES (1, 7, '2024-03-10', 11, 12, 100)");
        // The raw pointer is taken before ownership moves to the session. It lets tests queue
        // answers and read what was asked, and is valid only while the session keeps this object.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    // Creates the module by class name and opens it. The cast is to a reference, so a name that
    // yields a class other than T throws std::bad_cast instead of giving a null. The tag is part
    // of the instance's identity: a test that wants a fresh module calls DestruirDM with the same
    // class and tag first.
    template <class T = TVornDMLctoGer>
    T& Modulo(const char* classe = "TVornDMLctoGer", const char* tag = "1") {
        auto& dm = dynamic_cast<T&>(fw::CriarDM(classe, nullptr, tag));
        dm.Abrir();
        return dm;
    }

    // The side 1 of entry 7 on account 11, value `valor`.
    static void Lado(TVornDMLctoGer& dm, const char* valor, std::int64_t conta = 11, int natureza = 1) {
        // The side is described completely before the filter and the totals are refreshed, since
        // both work on those values. Calling this again with another account and nature moves the
        // same module to the other side.
        dm.SetCodigoEmpresa(1);
        dm.SetChaveLctoCtb(7);
        dm.SetNaturLctoCtb(natureza);
        dm.SetContaCtb(conta);
        dm.SetDataLctoCtb(Data(2024, 3, 10));
        dm.SetValorLctoCtb(D(valor));
        dm.AtualizarFiltroChaveLctoCtb();
        dm.CalcularTotais();
    }

    // Needs Lado first: only the centre and the value are typed here, while entry, side, account
    // and date come from what the module fills in on Append. The line stays in the dataset until
    // AplicarAtualizacoesGerenciais writes it.
    static void Digitar(TVornDMLctoGer& dm, int centro, const char* valor) {
        auto& ds = dm.CDS();
        ds.Append();
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(centro));
        ds.FieldByName("VALORLCTOGER").SetValue(Variant(D(valor)));
        ds.Post();
    }

    // Writes the distribution of an account of company 1, one row per centre. Nothing requires the
    // shares to reach 100 or the account and centres to be valid, which lets tests set up splits
    // that must be refused or leave a rest.
    void Distribuir(std::int64_t conta, const std::vector<std::pair<int, const char*>>& parcelas) {
        for (const auto& [centro, percentual] : parcelas)
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, "
                                  "PERCRATEIO) VALUES (1, :c, :cc, :p)",
                                  {conta, centro, D(percentual)});
    }

    // The saved lines of a side of entry 7: cost centre -> (value, origin).
    std::map<int, std::pair<std::string, int>> Gravadas(int natureza = 1, int empresa = 1) {
        // Reads the database and not the dataset, so lines not yet applied do not show. The map is
        // keyed by centre, which makes the comparison independent of row order; values are rounded
        // and kept as text with a point, such as "60.00".
        std::map<int, std::pair<std::string, int>> linhas;
        const auto rs =
            fw::ExecutarSQL(con,
                            "SELECT CODIGOCENTROCUSTO, VALORLCTOGER, ORIGEMDADO FROM LCTOGER WHERE "
                            "CODIGOEMPRESA = :e AND CHAVELCTOCTB = 7 AND NATURLCTOCTB = :n",
                            {empresa, natureza});
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            linhas[rs->Valor(i, 0).AsInt()] = {fw::RoundValor(rs->Valor(i, 1).AsDecimal()).ToString(),
                                               rs->Valor(i, 2).AsInt()};
        return linhas;
    }

    // The order of these members matters: each is built from the ones above it and destroyed
    // before them. The session connects to the test database, the scope refers to the session, and
    // the connection is the session's own.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    // Borrowed from the session, which owns the object; null until SetUp has run.
    fw::DialogosRoteirizados* dialogos = nullptr;
};

// Types two lines that together fill the side and follows the totals after each one, then saves
// them and switches the same module to the credit side.
TEST_F(LctoGerTest, LinhasDeUmLadoComTotalEValorRestante) {
    auto& dm = Modulo();
    Lado(dm, "100.00");
    dm.MostrarParams();
    // The caption follows the nature of the side: 1 shows as debit.
    EXPECT_EQ(dm.Painel().Param("pContaCtb").Caption(), "Débito");
    EXPECT_EQ(dm.Painel().Param("pValorLctoCtb").GetAsString(), "100,00");

    // A new line proposes what is left of the side.
    struct Caso {
        // One typed line: the input, the value proposed on Append, and the total and the rest
        // shown after Post.
        int centro;
        const char* digitado; // nullptr: keep the proposed value
        const char* proposto;
        const char* lancado;
        const char* restante;
    };
    // The first line is offered the whole 100.00; 60 is typed, so 60,00 is entered and 40,00 is
    // left. The second is offered that 40.00 and keeps it, which brings the total to 100,00 and
    // the rest to 0,00.
    const Caso casos[] = {
        {101, "60", "100.00", "60,00", "40,00"},
        {102, nullptr, "40.00", "100,00", "0,00"},
    };
    for (const auto& c : casos) {
        auto& ds = dm.CDS();
        ds.Append();
        // Checked before anything is typed: the proposal belongs to Append, and so do the side and
        // the account tested below it.
        EXPECT_EQ(fw::RoundValor(ds.FieldByName("VALORLCTOGER").AsDecimal()).ToString(), c.proposto);
        EXPECT_EQ(ds.FieldByName("NATURLCTOCTB").AsInt64(), 1);
        EXPECT_EQ(ds.FieldByName("CONTACTB").AsInt64(), 11);
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(c.centro));
        if (c.digitado) ds.FieldByName("VALORLCTOGER").SetValue(Variant(D(c.digitado)));
        ds.Post();
        // Post alone has to bring the panel up to date; the test makes no call to CalcularTotais
        // between the lines.
        EXPECT_EQ(dm.Painel().Param("pValorLctoGer").GetAsString(), c.lancado);
        EXPECT_EQ(dm.Painel().Param("pDiferenca").GetAsString(), c.restante);
    }
    // Closing asks nothing when the lines add up to the entry.
    EXPECT_TRUE(dm.PodeFechar());
    // Up to here both lines exist only in the dataset. Their origin was never set by the test, so
    // the typed origin found in the table comes from the module.
    dm.AplicarAtualizacoesGerenciais();
    EXPECT_EQ(Gravadas(), (std::map<int, std::pair<std::string, int>>{{101, {"60.00", OrigemDigitado}},
                                                                      {102, {"40.00", OrigemDigitado}}}));

    // The credit side of the same entry is a side of its own.
    Lado(dm, "100.00", 12, -1);
    // The two debit lines are still saved, yet neither the rows nor the total of the credit side
    // may include them.
    EXPECT_EQ(dm.CDS().RecordCount(), 0);
    EXPECT_EQ(dm.ValorLctoGer(), Decimal());
}

// Leaves the lines one cent short and closes the form, once for each answer: "Sim" closes it,
// "Não" keeps it open.
TEST_F(LctoGerTest, FecharComDiferencaPergunta) {
    struct Caso {
        int resposta; // 0 "Sim", 1 "Não"
        bool fecha;
    };
    for (const auto& c : {Caso{0, true}, Caso{1, false}}) {
        // Each round needs a new module and an empty table; otherwise the line of the first answer
        // would count in the second and the difference would no longer be one cent.
        fw::DestruirDM("TVornDMLctoGer", "1");
        con.ExecuteDirect("DELETE FROM LCTOGER");
        auto& dm = Modulo();
        Lado(dm, "100.00");
        Digitar(dm, 101, "99.99");
        dm.AplicarAtualizacoesGerenciais();
        // The answer is queued before the close, because the question is asked while FecharForm
        // runs.
        dialogos->Responder("DiferencaEntreLctoGerencialEContabil", c.resposta);
        auto& form = fw::ShowForm(dm);
        EXPECT_EQ(sessao.Servico<fw::FormulariosAbertos>().FecharForm(form), c.fecha);
        ASSERT_FALSE(dialogos->Feitas().empty());
        // The question shows lines minus entry: 99.99 - 100.00 gives "-0,01". The panel's
        // pDiferenca counts the other way round, 40,00 when 60 of 100 is entered.
        EXPECT_EQ(dialogos->Feitas().back().texto,
                  fmt::format(fmt::runtime(fw::msg::VornSDiferencaEntreLctoGerencialEContabil), "-0,01"));
    }
}

// Sends one bad line per rule through InserirLctoGer and expects the error on a given field with a
// given message. The module is shared by the cases, so a refusal must leave nothing behind for the
// next one.
TEST_F(LctoGerTest, RegrasDaLinhaCadaUmaEmSeuCampo) {
    struct Caso {
        const char* nome;
        int empresa;
        std::int64_t conta;
        int centro;
        const char* valor;
        Data data;
        const char* campo;
        std::string mensagem;
    };
    // One message serves three cases: a synthetic centre, a centre that belongs to another company
    // and a centre that does not exist. All three fail to be an analytic centre of the line's
    // company.
    const auto sintetico = std::string(fw::msg::VornSTipoCentroCustoSintetico);
    // The cases vary a line that would pass: company 1, account 11, centre 101, value 10,
    // 2024-03-10. Dates are tested at the edge, 2023-12-31 being the day before company 1 starts
    // using centres. A centre outside the account's own is reported on the value field, not on the
    // centre.
    const Caso casos[] = {
        {"centro sintético", 1, 11, 100, "10", Data(2024, 3, 10), "CODIGOCENTROCUSTO", sintetico},
        {"centro de outra empresa", 1, 11, 201, "10", Data(2024, 3, 10), "CODIGOCENTROCUSTO", sintetico},
        {"centro inexistente", 1, 11, 999, "10", Data(2024, 3, 10), "CODIGOCENTROCUSTO", sintetico},
        {"valor zero", 1, 11, 101, "0", Data(2024, 3, 10), "VALORLCTOGER",
         std::string(fw::msg::VornSLctoDebCredZerado)},
        {"valor negativo", 1, 11, 101, "-1", Data(2024, 3, 10), "VALORLCTOGER",
         std::string(fw::msg::VornSLctoDebCredZerado)},
        {"antes do início dos centros de custo", 1, 11, 101, "10", Data(2023, 12, 31), "CODIGOCENTROCUSTO",
         std::string(fw::msg::VornSDataCentroCustoInicial)},
        {"centro fora dos da conta", 1, 40, 103, "10", Data(2024, 3, 10), "VALORLCTOGER",
         std::string(fw::msg::VornSCentroCustoDiferenteConfigurado)},
        {"conta fora do plano", 1, 99, 101, "10", Data(2024, 3, 10), "CONTACTB",
         std::string(fw::msg::VornSRatContaCtbInvalida)},
        {"empresa sem centro de custo", 2, 11, 201, "10", Data(2024, 3, 10), "CODIGOCENTROCUSTO",
         std::string(fw::msg::VornSEmpresaNaoUsaCentroCusto)},
    };
    auto& dm = Modulo();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EsperarErroCampo(
            [&] {
                // Side, account and date are passed in, so this path needs no call to Lado.
                dm.InserirLctoGer(c.empresa, 7, c.centro, 1, c.conta, c.data, D(c.valor), OrigemDigitado);
            },
            c.campo, c.mensagem);
        // The refused record must be gone from edit state, or the next case would begin on top of
        // it.
        EXPECT_FALSE(dm.CDS().EmEdicao());
    }
    // The account's own cost centres pass; import mode names the refused cost centre.
    dm.InserirLctoGer(1, 7, 102, 1, 40, Data(2024, 3, 10), D("10"), OrigemDigitado);
    // In import mode the same refusal gets the centre's code added to its text. The mode is a
    // setting of the module and stays on until it is switched off.
    dm.SetImportacao(true);
    EsperarErroCampo([&] { dm.InserirLctoGer(1, 7, 100, 1, 11, Data(2024, 3, 10), D("5"), OrigemImportado); },
                     "CODIGOCENTROCUSTO", sintetico + " Centro de Custo = 100");
    dm.SetImportacao(false);
    dm.AplicarAtualizacoesGerenciais();
    // Only the accepted line for centre 102 reaches the table; none of the refused ones was left
    // among the pending changes.
    EXPECT_EQ(Gravadas(), (std::map<int, std::pair<std::string, int>>{{102, {"10.00", OrigemDigitado}}}));
}

// A line appended by a process carries the currency value at the entry's rate: 10.00 at 5 is 2.00.
TEST_F(LctoGerTest, LinhaAcrescentadaLevaOValorNaMoedaPelaCotacao) {
    // The rate is given to the module before the line is inserted, since InserirLctoGer has no
    // parameter for it.
    auto& dm = Modulo();
    dm.SetValorCotacaoMoeda(D("5"));
    dm.InserirLctoGer(1, 7, 101, 1, 11, Data(2024, 3, 10), D("10"), OrigemDigitado);
    dm.AplicarAtualizacoesGerenciais();
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT VALORLCTOGERMOEDA FROM LCTOGER WHERE CHAVELCTOCTB = 7", {})
                  ->Valor(0, 0)
                  .AsDecimal(),
              D("2"));
}

// A limited user keeps lines only inside the company's window (March 2024).
TEST_F(LctoGerTest, JanelaDoUsuarioLimitado) {
    // Two conditions make the user limited: a code other than 0 and rights control switched on.
    // The end of the test sets only the code back to 0, and the limit is gone.
    sessao.GetUsuario().codigo = 5;
    sessao.Direitos().SetControlaDireitos(true);
    auto& dm = Modulo();
    const auto dentro =
        fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsu), "01/03/2024", "31/03/2024");
    // April 1 is the first day after the window and March 31, used next, the last day in it: the
    // end of the window is inclusive.
    EsperarErroCampo([&] { dm.InserirLctoGer(1, 7, 101, 1, 11, Data(2024, 4, 1), D("5"), OrigemDigitado); },
                     "DATALCTOCTB", dentro);
    dm.InserirLctoGer(1, 7, 101, 1, 11, Data(2024, 3, 31), D("5"), OrigemDigitado);
    dm.AplicarAtualizacoesGerenciais();
    // Saved outside the window by someone else: moving it is refused even to a date inside.
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, 8, 1, 101, 11, '2024-02-10', 5, 2)");
    // The row for entry 8 was written by SQL after the module had opened, so the dataset has to be
    // reloaded before Locate can find it.
    dm.Refresh();
    auto& ds = dm.CDS();
    struct Caso {
        std::int64_t chave;
        Data nova;
        std::string mensagem;
    };
    // Both the saved date and the new one count. Entry 8 is saved on February 10, so even March 15
    // is refused, with a message that names the old date. Entry 7 is saved on March 31, inside the
    // window, and fails only because April 2 is outside.
    const Caso casos[] = {
        {8, Data(2024, 3, 15),
         fmt::format(fmt::runtime(fw::msg::VornSDataLctoForaDoLimiteUsuData), "10/02/2024", "01/03/2024",
                     "31/03/2024")},
        {7, Data(2024, 4, 2), dentro},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(c.chave)}));
        ds.Edit();
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(c.nova));
        EsperarErroCampo([&] { ds.Post(); }, "DATALCTOCTB", c.mensagem);
        // The refused Post leaves the row in edit; it is cancelled so the next case starts from
        // the saved values.
        ds.Cancel();
    }
    // A user code 0 is never limited.
    sessao.GetUsuario().codigo = 0;
    // The same row that was refused above now goes from February to May, both outside the window,
    // and Post raises nothing.
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(8)}));
    ds.Edit();
    ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 5, 1)));
    ds.Post();
}

// Runs the same steps on the debit and the credit class. Centre 101 is used on both sides of entry
// 7, and the second round is accepted, so a duplicate is judged per side and not per entry.
TEST_F(LctoGerTest, TelasWebDeUmLadoERecusaDeDuplicado) {
    // Web mode is set before a module is created, so the modules open in that mode.
    sessao.SetModo(fw::ModoExecucao::Web);
    struct Caso {
        const char* classe;
        int natureza;
    };
    for (const auto& c : {Caso{"TVornDMLctoGerDebitoCloud", 1}, Caso{"TVornDMLctoGerCreditoCloud", -1}}) {
        SCOPED_TRACE(c.classe);
        auto& dm = Modulo(c.classe);
        EXPECT_EQ(dm.CDS().FieldByName("VALORLCTOGERMOEDA").DisplayLabel(), "Valor Moeda");
        auto& ds = dm.CDS();
        // Fills the fields one by one, as Lado is not called here. The nature is left out on
        // purpose: it has to come from the class, 1 for debit and -1 for credit, and the later
        // lookups by nature depend on it.
        const auto inserir = [&](int centro, const char* texto) {
            ds.Append();
            for (const auto& [campo, valor] :
                 std::vector<std::pair<const char*, Variant>>{{"CODIGOEMPRESA", Variant(1)},
                                                              {"CHAVELCTOCTB", Variant(7)},
                                                              {"CONTACTB", Variant(11)},
                                                              {"DATALCTOCTB", Variant(Data(2024, 3, 10))},
                                                              {"CODIGOCENTROCUSTO", Variant(centro)},
                                                              {"VALORLCTOGER", Variant(D(texto))}})
                ds.FieldByName(campo).SetValue(valor);
            ds.Post();
        };
        inserir(101, "30");
        // The first line is saved before the second is tried, so the duplicate is found against a
        // line already in the table.
        dm.Salvar();
        // The same cost centre again on the same side: refused on insert, while editing the line passes.
        try {
            inserir(101, "5");
            ADD_FAILURE() << "duplicado aceito";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(
                std::string(e.what()),
                "Já existe lançamento para o centro de custo com código 101. Para alterar utilize a opção "
                "de Editar.");
        }
        // Drops the refused record; otherwise it would still be pending when the saved line is
        // located and edited.
        ds.Cancel();
        // The nature is part of the search because in the second round centre 101 also has a line
        // on the debit side.
        ASSERT_TRUE(ds.Locate("CODIGOCENTROCUSTO;NATURLCTOCTB", {Variant(101), Variant(c.natureza)}));
        ds.Edit();
        ds.FieldByName("VALORLCTOGER").SetValue(Variant(D("35")));
        ds.Post();
        dm.Salvar();
        EXPECT_EQ(Gravadas(c.natureza),
                  (std::map<int, std::pair<std::string, int>>{{101, {"35.00", OrigemDigitado}}}));
        // The web grid asks for the entry's value and the other cost centres' total of the side.
        const auto resposta = dm.ChamarMetodo("RetornaValorGerencialAjax", {{"CodigoEmpresa", 1},
                                                                            {"ChaveLctoCtb", 7},
                                                                            {"CodigoCentroCusto", 102},
                                                                            {"NaturLctoCtb", c.natureza}});
        // The question is asked for centre 102, which has no line yet: the entry is worth 100 and
        // the other centres of the side, here only 101, hold 35. A caller can work out from this
        // that 65 is left.
        EXPECT_DOUBLE_EQ(resposta.at("VALORLCTOCTB").get<double>(), 100.0);
        EXPECT_DOUBLE_EQ(resposta.at("VALORLCTOGER").get<double>(), 35.0);
    }
    // An entry that does not exist answers no entry value; a centre's own line is left out of the total.
    auto& dm = dynamic_cast<TVornDMLctoGer&>(fw::CriarDM("TVornDMLctoGerDebitoCloud", nullptr, "1"));
    const auto outra = dm.RetornaValorGerencialAjax(1, 99, 101, 1);
    // For an unknown entry the key is missing from the answer, not zero, so a caller must test for
    // it before reading.
    EXPECT_FALSE(outra.contains("VALORLCTOCTB"));
    // Centre 101 holds the side's only line, of 35, and asks about itself, so the total of the
    // others is 0.
    EXPECT_DOUBLE_EQ(dm.RetornaValorGerencialAjax(1, 7, 101, 1).at("VALORLCTOGER").get<double>(), 0.0);
}

// Starts with three lines on entry 7, two debit and one credit, and one line on entry 8 that must
// survive everything done to entry 7.
TEST_F(LctoGerTest, ExcluirETrocarDataDasLinhasDeUmLancamento) {
    con.ExecuteDirect("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                      "CONTACTB, DATALCTOCTB, "
                      "VALORLCTOGER, ORIGEMDADO) VALUES (1, 7, 1, 101, 11, '2024-03-10', 60, 1), "
                      "(1, 7, 1, 102, 11, '2024-03-10', 40, 2), (1, 7, -1, 101, 12, '2024-03-10', 100, 1), "
                      "(1, 8, 1, 101, 11, '2024-03-10', 10, 1)");
    auto& dm = Modulo();
    Lado(dm, "100.00");
    // The module is filtered on the debit side, yet the date changes on the credit line too: the
    // count of 3 is all of entry 7, without the line of entry 8.
    dm.TrocarDataLctoCtb(Data(2024, 3, 20));
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOGER WHERE DATALCTOCTB = '2024-03-20'", {})
                  ->Valor(0, 0)
                  .AsInt(),
              3);
    // Only the automatic lines of one entry, then all of it; the other entry's line stays.
    dm.ExcluirLctoGer(1, 7, OrigemAutomatico);
    // Of the debit lines, 101 was automatic and is gone, while 102 was typed and stays. In the SQL
    // of these tests origin 1 is the automatic one and 2 the typed one.
    EXPECT_EQ(Gravadas(), (std::map<int, std::pair<std::string, int>>{{102, {"40.00", OrigemDigitado}}}));
    // Reloads the rows before the next delete, which works from what the dataset holds and fails
    // when a row no longer matches the table.
    dm.Refresh();
    dm.ExcluirChaveLctoCtb();
    EXPECT_TRUE(Gravadas().empty());
    // The whole entry is deleted, so the credit side must be empty as well, whatever side the
    // module was showing.
    EXPECT_TRUE(Gravadas(-1).empty());
    EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOGER", {})->Valor(0, 0).AsInt(), 1);
}

// A line another session removed meanwhile makes the delete fail: reported, and nothing of it written.
TEST_F(LctoGerTest, ExclusaoQueFalhaEhInformada) {
    con.ExecuteDirect("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                      "CONTACTB, DATALCTOCTB, "
                      "VALORLCTOGER, ORIGEMDADO) VALUES (1, 7, 1, 101, 11, '2024-03-10', 60, 2), "
                      "(1, 7, 1, 102, 11, '2024-03-10', 40, 2)");
    // The module has to read its lines before the UPDATE below; the test depends on the dataset
    // holding older values than the table.
    auto& dm = Modulo();
    Lado(dm, "100.00");
    // The row is changed rather than removed: the module still knows 60 while the table has 61, so
    // its delete no longer finds the line as it was read.
    con.ExecuteDirect("UPDATE LCTOGER SET VALORLCTOGER = 61 WHERE CODIGOCENTROCUSTO = 101");
    EXPECT_THROW(dm.ExcluirChaveLctoCtb(), std::exception);
    EXPECT_EQ(Gravadas().size(), 2u);
}

TEST_F(LctoGerTest, ExcluirAutomaticasDeUmPeriodo) {
    // Besides the automatic March line of company 1, each other row differs in one way that can
    // save it: 102 is typed, 103 is dated in April, and 201 belongs to company 2.
    con.ExecuteDirect("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, "
                      "CONTACTB, DATALCTOCTB, "
                      "VALORLCTOGER, ORIGEMDADO) VALUES (1, 7, 1, 101, 11, '2024-03-10', 60, 1), "
                      "(1, 7, 1, 102, 11, '2024-03-10', 40, 2), (1, 8, 1, 103, 11, '2024-04-10', 10, 1), "
                      "(2, 7, 1, 201, 11, '2024-03-10', 10, 1)");
    auto& dm = Modulo();
    // The number of rows left is for the whole table, and the rows are not restored between cases,
    // so the order of the cases matters.
    struct Caso {
        const char* empresas;
        const char* centros;
        int restantes;
    };
    // Each case deletes further: the period is March, company and cost-centre texts narrow it.
    for (const auto& c : {Caso{"1", "102..103", 4}, Caso{"1", "101;103", 3}, Caso{"", "", 2}}) {
        SCOPED_TRACE(c.empresas);
        // "102..103" is a range and meets only the typed line and the April line, so 4 stay.
        // "101;103" is a list and removes the 60.00 line, leaving 3. Empty texts mean no
        // restriction: the line of company 2 goes as well and 2 are left, the typed one and the
        // April one.
        dm.ExcluirLctoGer(c.empresas, Data(2024, 3, 1), Data(2024, 3, 31), c.centros);
        EXPECT_EQ(fw::ExecutarSQL(con, "SELECT COUNT(*) FROM LCTOGER", {})->Valor(0, 0).AsInt(), c.restantes);
    }
    // A company text that holds more than codes ends in an exception.
    EXPECT_THROW(dm.ExcluirLctoGer("1; drop table LCTOGER", Data(2024, 1, 1), Data(2024, 12, 31), ""),
                 std::exception);
}

// ---- Automatic split ----

TEST_F(LctoGerTest, RegraDeArredondamentoDoRateio) {
    // Tests the arithmetic of the split by itself: DistribuirRateio gets a value and the shares
    // and returns the lines, with no module or table involved.
    struct Caso {
        const char* nome;
        const char* valor;
        std::vector<ParcelaRateio> parcelas;
        std::vector<std::pair<std::int64_t, const char*>> esperado;
    };
    // In the first case 0.388 and 0.008 round to 0.39 and 0.01, which uses up the 0.40, so 103
    // gets no line at all. In the second, three times 3.33 makes 9.99 and the missing cent goes to
    // 103. In the third the shares reach only 99.99, so the open cent is not given out. In the
    // last, 0.025 rounds up to 0.03 and the second centre takes the remaining 0.02.
    const Caso casos[] = {
        {"centavo elevado uma vez",
         "0.40",
         {{101, D("97")}, {102, D("2")}, {103, D("1")}},
         {{101, "0.39"}, {102, "0.01"}}},
        {"resto no maior centro",
         "10.00",
         {{101, D("33.34")}, {102, D("33.33")}, {103, D("33.33")}},
         {{101, "3.33"}, {102, "3.33"}, {103, "3.34"}}},
        {"sem cem por cento, sem resto",
         "100.00",
         {{101, D("33.33")}, {102, D("33.33")}, {103, D("33.33")}},
         {{101, "33.33"}, {102, "33.33"}, {103, "33.33"}}},
        {"meio centavo para cima", "0.05", {{101, D("50")}, {102, D("50")}}, {{101, "0.03"}, {102, "0.02"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::pair<std::int64_t, std::string>> obtido;
        for (const auto& l : DistribuirRateio(D(c.valor), c.parcelas))
            obtido.emplace_back(l.centro, fw::RoundValor(l.valor).ToString());
        std::vector<std::pair<std::int64_t, std::string>> esperado;
        for (const auto& [centro, valor] : c.esperado)
            esperado.emplace_back(centro, valor);
        // Both sides are vectors, so the order of the lines is checked along with their values.
        EXPECT_EQ(obtido, esperado);
    }
}

// Takes the same rounding through the whole path: distribution read from the table, lines written
// to the database, and then the redo.
TEST_F(LctoGerTest, RateioAutomaticoDoLado) {
    struct Caso {
        const char* nome;
        const char* valor;
        std::vector<std::pair<int, const char*>> parcelas;
        std::map<int, std::pair<std::string, int>> esperado;
    };
    const Caso casos[] = {
        {"97/2/1 de 0,40",
         "0.40",
         {{101, "97"}, {102, "2"}, {103, "1"}},
         {{101, {"0.39", OrigemAutomatico}}, {102, {"0.01", OrigemAutomatico}}}},
        {"terços de 10,00",
         "10.00",
         {{101, "33.34"}, {102, "33.33"}, {103, "33.33"}},
         {{101, {"3.33", OrigemAutomatico}},
          {102, {"3.33", OrigemAutomatico}},
          {103, {"3.34", OrigemAutomatico}}}},
        // The largest share is split first: the remainder still goes to the highest cost centre.
        {"terços de 10,00, o maior centro primeiro",
         "10.00",
         {{101, "33.33"}, {102, "33.33"}, {103, "33.34"}},
         {{101, {"3.33", OrigemAutomatico}},
          {102, {"3.33", OrigemAutomatico}},
          {103, {"3.34", OrigemAutomatico}}}},
        {"99,99 % de 100,00",
         "100.00",
         {{101, "33.33"}, {102, "33.33"}, {103, "33.33"}},
         {{101, {"33.33", OrigemAutomatico}},
          {102, {"33.33", OrigemAutomatico}},
          {103, {"33.33", OrigemAutomatico}}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Distribution, saved lines and module are all renewed for each case, so that neither
        // shares nor lines of the previous case enter the split.
        con.ExecuteDirect("DELETE FROM RATCENTROCUSTO");
        con.ExecuteDirect("DELETE FROM LCTOGER");
        Distribuir(11, c.parcelas);
        fw::DestruirDM("TVornDMLctoGer", "1");
        auto& dm = Modulo();
        Lado(dm, c.valor);
        // The split saves its own lines: Gravadas finds them with no call to
        // AplicarAtualizacoesGerenciais.
        dm.InserirLctoGerAuto();
        EXPECT_EQ(Gravadas(), c.esperado);
        // Redoing gives the same lines; without a distribution nothing is written.
        dialogos->Responder("RefazLctoGerAuto", 0);
        // The answer queued above accepts the redo. The old automatic lines are replaced, not
        // added to: centre 101 still has 0.39 in the first case and not twice that.
        dm.RefazerLctoGerAuto();
        EXPECT_EQ(Gravadas(), c.esperado);
    }
    auto& dm = Modulo();
    // Deleting by SQL does not touch the dataset, hence the Refresh before the module is moved to
    // another side.
    con.ExecuteDirect("DELETE FROM LCTOGER");
    dm.Refresh();
    // Account 50 is in the plan but has no distribution, so the split ends without lines and
    // without an error.
    Lado(dm, "50.00", 50);
    dm.InserirLctoGerAuto();
    EXPECT_TRUE(Gravadas().empty());
    // Asking for the shares of such an account shows a message instead.
    dm.ConsultarPercAuto();
    ASSERT_FALSE(dialogos->Mostradas().empty());
    EXPECT_EQ(dialogos->Mostradas().back(), "Não existem rateios automáticos para esta conta contábil!");
}

// A cost centre the side already has a typed line for keeps it; the typed value is left out of the remainder.
TEST_F(LctoGerTest, LinhaDigitadaFicaNoRateio) {
    // The shares add up to 100, so there is a remainder to assign; the typed line sits on the
    // middle centre.
    Distribuir(11, {{101, "33.34"}, {102, "33.33"}, {103, "33.33"}});
    auto& dm = Modulo();
    Lado(dm, "10.00");
    Digitar(dm, 102, "4.00");
    // The typed line is saved before the split runs, so it is in the table as well as in the
    // dataset.
    dm.AplicarAtualizacoesGerenciais();
    dm.InserirLctoGerAuto();
    // Centre 101 gets 33.34 % of 10.00, rounded to 3.33. Centre 102 is skipped and keeps its 4.00.
    // Centre 103 takes what is left of the full value, 10.00 - 3.33 = 6.67, with the 4.00 not
    // subtracted.
    EXPECT_EQ(Gravadas(), (std::map<int, std::pair<std::string, int>>{{101, {"3.33", OrigemAutomatico}},
                                                                      {102, {"4.00", OrigemDigitado}},
                                                                      {103, {"6.67", OrigemAutomatico}}}));
    // Deleting the automatic lines leaves the typed one.
    dm.ExcluirLctoGerAuto();
    EXPECT_EQ(Gravadas(), (std::map<int, std::pair<std::string, int>>{{102, {"4.00", OrigemDigitado}}}));
}

// The split that cannot be written leaves nothing: not on screen, not in the database.
TEST_F(LctoGerTest, RateioQueFalhaNaoDeixaNada) {
    // 100 is synthetic: the split refuses its line after the first one was posted.
    Distribuir(11, {{101, "60"}, {100, "40"}});
    auto& dm = Modulo();
    Lado(dm, "10.00");
    EsperarErroCampo([&] { dm.InserirLctoGerAuto(); }, "CODIGOCENTROCUSTO",
                     std::string(fw::msg::VornSTipoCentroCustoSintetico));
    // The line for 101 had already been posted in the dataset. It must disappear from the rows and
    // from the pending changes too, or a later save would write half a split.
    EXPECT_EQ(dm.CDS().RecordCount(), 0);
    EXPECT_EQ(dm.CDS().ChangeCount(), 0);
    EXPECT_TRUE(Gravadas().empty());
}

// The split refuses what a line posted by itself refuses, with the same field and message, whichever of its
// lines fails; one module splits side after side, each account checked on its own.
TEST_F(LctoGerTest, RateioRecusaOQueALinhaRecusa) {
    // Each case runs the same refusal twice, first through the split and then through
    // InserirLctoGer, and expects the same field and message from both.
    struct Caso {
        const char* nome;
        std::int64_t conta;
        std::vector<std::pair<int, const char*>> parcelas;
        Data data;
        const char* campo;
        std::string mensagem;
    };
    // The last share of each case has to be a line that is refused, since it is the one posted
    // alone afterwards. In the second and third cases the first share, 101, is valid, so the
    // failure comes only at the second line.
    const Caso casos[] = {
        {"conta fora do plano",
         99,
         {{101, "60"}, {102, "40"}},
         Data(2024, 3, 10),
         "CONTACTB",
         std::string(fw::msg::VornSRatContaCtbInvalida)},
        {"segunda linha fora dos centros da conta",
         40,
         {{101, "60"}, {103, "40"}},
         Data(2024, 3, 10),
         "VALORLCTOGER",
         std::string(fw::msg::VornSCentroCustoDiferenteConfigurado)},
        {"segunda linha sintética",
         12,
         {{101, "60"}, {100, "40"}},
         Data(2024, 3, 10),
         "CODIGOCENTROCUSTO",
         std::string(fw::msg::VornSTipoCentroCustoSintetico)},
        {"antes do início dos centros de custo",
         12,
         {{101, "60"}, {102, "40"}},
         Data(2023, 12, 31),
         "CODIGOCENTROCUSTO",
         std::string(fw::msg::VornSDataCentroCustoInicial)},
    };
    // Account 11 keeps this valid distribution through all the cases; the DELETE in the loop
    // spares it.
    Distribuir(11, {{101, "50"}, {102, "50"}});
    auto& dm = Modulo();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM RATCENTROCUSTO WHERE CONTACTB <> 11");
        Distribuir(c.conta, c.parcelas);
        dm.Refresh();
        // A side that splits well first, on the same entry.
        Lado(dm, "10.00", 11, -1);
        // Writes two credit lines of 5.00. It also leaves the module having just checked account
        // 11, so a result carried over to the next account would show up as a missing refusal.
        dm.InserirLctoGerAuto();
        Lado(dm, "10.00", c.conta);
        // Has to follow Lado, which sets the date to March 10 each time.
        dm.SetDataLctoCtb(c.data);
        EsperarErroCampo([&] { dm.InserirLctoGerAuto(); }, c.campo, c.mensagem);
        EXPECT_FALSE(dm.CDS().EmEdicao());
        EXPECT_TRUE(Gravadas().empty());
        // Undoing the failed debit split must not reach the credit lines saved just before on the
        // same entry.
        EXPECT_EQ(Gravadas(-1).size(), 2U);
        // The failing line alone, posted by itself, is refused the same way.
        const auto& [centro, percentual] = c.parcelas.back();
        // The centre is captured by name because C++17 lambdas cannot capture a structured binding
        // directly. The 4.00 passed is the 40 % share of 10.00, the same line the split would have
        // written.
        EsperarErroCampo(
            [&, &centro = centro] {
                dm.InserirLctoGer(1, 7, centro, 1, c.conta, c.data, D("4.00"), OrigemAutomatico);
            },
            c.campo, c.mensagem);
        EXPECT_FALSE(dm.CDS().EmEdicao());
    }
}

// The distribution straight into the database joins the caller's transaction: all lines or none.
TEST_F(LctoGerTest, DistribuicaoNaTransacaoDoChamador) {
    // Covers the overloads that write the lines into the database without a side being set by
    // Lado, and what remains of them after a rollback, a failure and a plain call.
    Distribuir(11, {{101, "33.34"}, {102, "33.33"}, {103, "33.33"}});
    auto& dm = Modulo();
    dm.SetCodigoEmpresa(1);
    auto& auto_ = dm.GerencialAuto();
    // The filter on this dataset picks the distribution to use, so the caller sets it to the
    // account before calling InserirLctoGer.
    auto_.SetFilter("ContaCtb = 11");
    auto_.SetFiltered(true);
    {
        con.StartTransaction();
        // Returns the amount distributed: 3.33 + 3.33 + 3.34 = 10.00. The rollback that follows
        // removes the lines, so the method does not commit on its own when the caller has a
        // transaction open.
        EXPECT_EQ(dm.InserirLctoGer(1, 7, 1, 11, Data(2024, 3, 10), D("10.00")), D("10.00"));
        con.RollBack();
    }
    EXPECT_TRUE(Gravadas().empty());
    // A line already there breaks the key: the whole distribution fails and nothing of it stays.
    con.ExecuteDirect(
        "INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
        "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, 7, 1, 103, 11, '2024-03-10', 1, 2)");
    con.StartTransaction();
    // Centre 103 already has a line on this side, so its insert fails. The caller commits all the
    // same, and still only the old 1.00 is found: the method has undone its own inserts before the
    // exception gets out.
    EXPECT_THROW(dm.InserirLctoGer(1, 7, 1, 11, Data(2024, 3, 10), D("10.00")), std::exception);
    con.Commit();
    EXPECT_EQ(Gravadas(), (std::map<int, std::pair<std::string, int>>{{103, {"1.00", OrigemDigitado}}}));
    con.ExecuteDirect("DELETE FROM LCTOGER");
    // This overload takes the value first and a text last. No transaction is open here, and the
    // lines are in the table as soon as it returns.
    EXPECT_EQ(dm.InserirLctoGer(D("10.00"), 1, 7, 1, 11, Data(2024, 3, 10), "ignorado"), D("10.00"));
    EXPECT_EQ(Gravadas(), (std::map<int, std::pair<std::string, int>>{{101, {"3.33", OrigemAutomatico}},
                                                                      {102, {"3.33", OrigemAutomatico}},
                                                                      {103, {"3.34", OrigemAutomatico}}}));
}

} // namespace
} // namespace vorn
