// The rules an entry passes when it is posted, through the module created by name and posted as callers
// post: each rule's text and field in their order, the questions and their answers, the user posting
// window, the IFRS adopter's rules, another module's entries, and the day totals of an import.

#include "entries/journal/VornChecagemLctoCtb_U.h"
#include "entries/journal/VornDMLctoCtb_U.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/accounting/MensagensConfiguracaoCtb.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/accounting/TnUtilCtb.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

// How a post ends.
enum class Fim { Grava, ErroCampo, Erro, Cancela };

// The defaults describe a post that went through, so an empty {} in the case tables below means
// "saved". The field name is filled for a field error alone, the text for a field error or a plain
// error; a silent abort leaves both empty, and the comparison then demands that they are empty.
struct Resultado {
    Fim fim = Fim::Grava;
    std::string campo;
    std::string texto;
};

// The message templates arrive as runtime strings, so the compile-time format check of fmt has to
// be bypassed with fmt::runtime. A template whose placeholders do not fit the arguments therefore
// shows up as an exception while the test runs, not as a build error.
std::string Fmt(std::string_view texto, auto&&... args) {
    return fmt::format(fmt::runtime(texto), std::forward<decltype(args)>(args)...);
}

// Company 1 keeps its books from 2024-01-01 to 2024-12-31 with batches and origins; its chart has the
// synthetic 10 over 11 to 13 and the synthetic 20 over 21, defined as double-entry. History 1 is active,
// 90 inactive, 91 belongs to group 2 while account 12 takes only group 1. Batch 5 runs from 2024-03-05 to
// 2024-03-20; batch 6 is closed; batch 7 takes origin "XX". The user controls rights and holds
// "DireitoLctoCtb", so the posting window does not apply until it is revoked.
class LctoCtbValidacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The whole configuration table is emptied first, so that the row inserted next is the
        // single one and its dates are the ones the tests count on.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        // The fiscal year covers all of 2024 but the user window just March. The two limits differ
        // on purpose of the cases: a date in February can break the window while it still lies
        // inside the year.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, UTILLOTE, "
            "INFORMAORIGEMLCTOCTB, DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES "
            "(1, '2024-01-01', '2024-12-31', '1', '1', '2024-03-01', '2024-03-31')");
        // Type 1 is the synthetic account and type 2 the one that takes entries. The
        // classification carries the tree: "1.01" to "1.03" hang under "1", and "2.01" under "2".
        for (const auto& [conta, tipo, classif] :
             std::vector<std::tuple<int, int, const char*>>{{10, 1, "1"},
                                                            {11, 2, "1.01"},
                                                            {12, 2, "1.02"},
                                                            {13, 2, "1.03"},
                                                            {20, 1, "2"},
                                                            {21, 2, "2.01"}})
            fw::ExecutarSQLDireto(con,
                                  "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, "
                                  "DESCRCONTA) VALUES (1, :c, :t, :cl, 'Conta')",
                                  {conta, tipo, classif});
        // The double-entry mark sits on the synthetic 20 while the entries are posted to 21. The
        // rule has to get from 21 up to its parent to find the mark, which the double-entry cases
        // check.
        con.ExecuteDirect("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES (1, 20, 4)");
        // These codes are cleared so that the inserts below cannot collide with rows already
        // there. Code 95 is neither deleted nor inserted; the case of the nonexistent history
        // counts on its absence.
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB IN (1, 90, 91)");
        con.ExecuteDirect(
            "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS, CODIGOGRUPOHISTCTB) "
            "VALUES (1, 'Ativo', 0, 1), (90, 'Inativo', 1, 1), (91, 'Outro grupo', 0, 2)");
        // Account 12 is given one link, to group 1; 11 and 13 get none here. History 91, of group
        // 2, thus raises the group warning through the credit side of the standard entry.
        con.ExecuteDirect(
            "INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (1, 12, 1)");
        // Batch 5 is narrower than the March selection, so 2024-03-21 passes the year and the
        // selection and is refused by the batch alone. In the status column '0' stands for an open
        // batch and '1' for a closed one.
        con.ExecuteDirect(
            "INSERT INTO LOTECTB (CODIGOEMPRESA, CODIGOLOTECTB, DATAINICIALLOTECTB, DATAFINALLOTECTB, "
            "SITUACAOLOTECTB, CODIGOORIGLCTOCTB) VALUES (1, 5, '2024-03-05', '2024-03-20', '0', "
            "NULL), (1, 6, '2024-03-01', '2024-03-31', '1', NULL), (1, 7, '2024-03-01', "
            "'2024-03-31', '0', 'XX')");
        // The raw pointer is taken before ownership moves to the session. The tests use it to
        // queue answers and read the questions asked, so it is valid only as long as the session
        // keeps this object.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "Lançador"};
        fw::teste::GarantirUsuarioTeste(con, 7);
        sessao.Direitos().SetControlaDireitos(true);
        sessao.Direitos().Conceder("DireitoLctoCtb");
        // March is the default selection. A test that needs other dates calls Selecionar again
        // before Modulo, because Modulo opens the module at once.
        Selecionar(Data(2024, 3, 1), Data(2024, 3, 31));
    }

    // Both bounds are inclusive, as the suffixes of the parameter names say. They also act as a
    // posting rule: with March selected, 31 March is accepted and 1 April is refused with the two
    // bounds in its text.
    void Selecionar(Data inicio, Data fim) {
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(inicio));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(fim));
    }

    // The tag tells instances apart; the unbalanced and the balanced import each pass their own,
    // so the rows refused in the first are not pending in the second. Selection, rights and rows
    // inserted by SQL should be in place before this call, since it opens the module.
    TVornDMLctoCtb& Modulo(const char* tag = "1") {
        auto& dm = fw::CriarDMComo<TVornDMLctoCtb>("TVornDMLctoCtb", nullptr, tag);
        dm.Abrir();
        return dm;
    }

    // A valid entry: 2024-03-10, 100.00 from 11 to 12, history 1, establishment 1.
    static void Preencher(fw::TnClientDataSet& ds) {
        // The dataset must already be in insert state. Batch, origin, entry key and transaction
        // number are left unset, so a case about one of them has to supply it. History 1 belongs
        // to group 1, the group account 12 takes, so this entry raises no question.
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
        ds.FieldByName("CODIGOESTAB").SetValue(Variant(1));
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(Data(2024, 3, 10)));
        ds.FieldByName("CONTACTBDEB").SetValue(Variant(11));
        ds.FieldByName("CONTACTBCRED").SetValue(Variant(12));
        ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse("100.00")));
        ds.FieldByName("CODIGOHISTCTB").SetValue(Variant(1));
    }

    // Posts the dataset's edit and tells how it ended; a refused edit is cancelled.
    static Resultado Postar(fw::TnClientDataSet& ds) {
        Resultado r;
        // Handlers are tried in the order written. The field error stands first so that its field
        // name is kept; a more general handler ahead of it could swallow it and lose the name. An
        // exception of another type leaves this method and fails the test.
        try {
            ds.Post();
        } catch (const fw::EnField& e) {
            r = {Fim::ErroCampo, e.Campo(), e.what()};
        } catch (const fw::ENError& e) {
            r = {Fim::Erro, {}, e.what()};
        } catch (const fw::EAbort&) {
            r.fim = Fim::Cancela;
        }
        // A refused post leaves the dataset in its edit or insert state. Cancelling drops the
        // half-made row or restores the old values, so the next case on the same module starts
        // from a settled dataset.
        if (r.fim != Fim::Grava) ds.Cancel();
        return r;
    }

    // The adjustment runs after the standard values, so it overrides them, and it may be empty,
    // which is tested because calling an empty std::function throws. The row goes as far as Post;
    // Salvar is not called here, so a test that needs the rows written calls it itself.
    static Resultado Inserir(TVornDMLctoCtb& dm, const std::function<void(fw::TnClientDataSet&)>& ajuste) {
        auto& ds = dm.CDS();
        ds.Append();
        Preencher(ds);
        if (ajuste) ajuste(ds);
        return Postar(ds);
    }

    // Expectations are used instead of assertions so that one run shows every difference of a case
    // and goes on to the next. The ending is compared as int because an enum class has no stream
    // output, and the text obtained is printed when the endings differ.
    static void Esperar(const Resultado& obtido, const Resultado& esperado, const std::string& caso) {
        SCOPED_TRACE(caso);
        EXPECT_EQ(static_cast<int>(obtido.fim), static_cast<int>(esperado.fim)) << obtido.texto;
        EXPECT_EQ(obtido.campo, esperado.campo);
        EXPECT_EQ(obtido.texto, esperado.texto);
    }

    // A saved entry of company 1 with the columns given.
    void Gravar(int chave, const char* data, const char* colunas = "", const char* valores = "") {
        // The extra columns and values are pasted straight behind the fixed lists, so each must
        // begin with a comma and both must have the same count, as in ", LCTOCONCILDEB" with ",
        // '0'". The SQL bypasses the posting rules, which lets a test store an entry that a post
        // would refuse. Call it before Modulo so that the opened dataset contains the row.
        con.ExecuteDirect(
            fmt::format("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, "
                        "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB{}) VALUES (1, {}, 1, "
                        "'{}', 11, 12, 100, 1{})",
                        colunas, chave, data, valores));
    }

    // The order of these members matters. The session takes its connection from the database, and
    // the scope and the connection reference both refer to the session; C++ builds them in this
    // order and destroys them in reverse, so none outlives what it depends on.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

using Ajuste = std::function<void(fw::TnClientDataSet&)>;

// The returned function owns the list, since the case tables keep it long after the call. The
// names are bare pointers and so must be literals. The fields are set in the order given, and a
// null Variant empties a field.
Ajuste Campos(std::vector<std::pair<const char*, Variant>> valores) {
    return [valores = std::move(valores)](fw::TnClientDataSet& ds) {
        for (const auto& [nome, valor] : valores)
            ds.FieldByName(nome).SetValue(valor);
    };
}

// One module serves the whole table, so each case also shows that the refusal before it left
// nothing behind that disturbs the next entry.
TEST_F(LctoCtbValidacaoTest, RegrasNaOrdemComCampoTextoERespostas) {
    // A default Variant is null; the cases use it to empty one side of the entry.
    const Variant nulo;
    const auto dinheiro = [](const char* v) { return Variant(Decimal::Parse(v)); };
    struct Caso {
        const char* nome;
        Ajuste ajuste;
        std::vector<std::pair<const char*, int>> respostas; // question id, button
        Resultado esperado;
    };
    // Some cases break two rules at once and so fix their order. 2023-12-31 lies outside both the
    // year and the selection and must get the year's text; an entry with no accounts and value
    // zero must hear about the accounts; account 11 on both sides with value zero must hear about
    // the equal accounts, not the amount.
    const Caso casos[] = {
        {"válido", {}, {}, {}},
        {"um lado em conta de partida dobrada, corrigir",
         Campos({{"CONTACTBDEB", Variant(21)}, {"CONTACTBCRED", nulo}}),
         {{"LctoCtbContaPartidaDobrada", 1}},
         {Fim::Cancela}},
        {"um lado em conta de partida dobrada, gravar",
         Campos({{"CONTACTBDEB", nulo}, {"CONTACTBCRED", Variant(21)}}),
         {{"LctoCtbContaPartidaDobrada", 0}},
         {}},
        {"um dia antes do exercício",
         Campos({{"DATALCTOCTB", Variant(Data(2023, 12, 31))}}),
         {},
         {Fim::ErroCampo, "DATALCTOCTB",
          Fmt(fw::msg::VornSDataLctoForaDoExercicio, "01/01/2024", "31/12/2024")}},
        {"primeiro dia da seleção", Campos({{"DATALCTOCTB", Variant(Data(2024, 3, 1))}}), {}, {}},
        {"último dia da seleção", Campos({{"DATALCTOCTB", Variant(Data(2024, 3, 31))}}), {}, {}},
        {"um dia depois da seleção",
         Campos({{"DATALCTOCTB", Variant(Data(2024, 4, 1))}}),
         {},
         {Fim::ErroCampo, "DATALCTOCTB", Fmt(fw::msg::VornSDataLctoForaSelecao, "01/03/2024", "31/03/2024")}},
        {"débito sintético",
         Campos({{"CONTACTBDEB", Variant(10)}}),
         {},
         {Fim::ErroCampo, "CONTACTBDEB", std::string(fw::msg::VornSTipoContaInvalidaDeb)}},
        {"débito fora do plano",
         Campos({{"CONTACTBDEB", Variant(999)}}),
         {},
         {Fim::ErroCampo, "CONTACTBDEB", std::string(fw::msg::VornSContaNaoExisteDeb)}},
        {"crédito sintético",
         Campos({{"CONTACTBCRED", Variant(20)}}),
         {},
         {Fim::ErroCampo, "CONTACTBCRED", std::string(fw::msg::VornSTipoContaInvalidaCred)}},
        {"crédito fora do plano",
         Campos({{"CONTACTBCRED", Variant(998)}}),
         {},
         {Fim::ErroCampo, "CONTACTBCRED", std::string(fw::msg::VornSContaNaoExisteCred)}},
        {"sem contas e sem valor",
         Campos({{"CONTACTBDEB", nulo}, {"CONTACTBCRED", nulo}, {"VALORLCTOCTB", dinheiro("0")}}),
         {},
         {Fim::ErroCampo, "CONTACTBDEB", std::string(fw::msg::VornSContaDebCredNula)}},
        {"mesma conta com valor zero",
         Campos({{"CONTACTBCRED", Variant(11)}, {"VALORLCTOCTB", dinheiro("0")}}),
         {},
         {Fim::ErroCampo, "CONTACTBDEB", std::string(fw::msg::VornSLctoMesmaContaDedCred)}},
        {"valor negativo",
         Campos({{"VALORLCTOCTB", dinheiro("-0.01")}}),
         {},
         {Fim::ErroCampo, "VALORLCTOCTB", std::string(fw::msg::VornSLctoDebCredZerado)}},
        {"último dia do lote",
         Campos({{"CODIGOLOTECTB", Variant(5)}, {"DATALCTOCTB", Variant(Data(2024, 3, 20))}}),
         {},
         {}},
        {"um dia depois do lote",
         Campos({{"CODIGOLOTECTB", Variant(5)}, {"DATALCTOCTB", Variant(Data(2024, 3, 21))}}),
         {},
         {Fim::ErroCampo, "DATALCTOCTB",
          Fmt(fw::msg::VornSDataLctoForaDoLimiteLote, "05/03/2024", "20/03/2024")}},
        {"origem diferente da do lote",
         Campos({{"CODIGOLOTECTB", Variant(7)}, {"CODIGOORIGLCTOCTB", Variant("CB")}}),
         {},
         {Fim::ErroCampo, "CODIGOLOTECTB", std::string(fw::msg::VornSOrigemNaoConfereComLote)}},
        {"lote fechado",
         Campos({{"CODIGOLOTECTB", Variant(6)}}),
         {},
         {Fim::ErroCampo, "CODIGOLOTECTB", std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao)}},
        {"histórico de outro grupo só avisa",
         Campos({{"CODIGOHISTCTB", Variant(91)}}),
         {{"LctoCtbGrupoHistorico", 0}},
         {}},
        {"histórico inativo",
         Campos({{"CODIGOHISTCTB", Variant(90)}}),
         {},
         {Fim::ErroCampo, "CODIGOHISTCTB", "Histórico não existe ou está inativo, verifique."}},
        {"histórico inexistente em contas sem grupo",
         Campos({{"CODIGOHISTCTB", Variant(95)}, {"CONTACTBCRED", Variant(13)}}),
         {},
         {Fim::ErroCampo, "CODIGOHISTCTB", "Histórico não existe ou está inativo, verifique."}},
    };
    auto& dm = Modulo();
    for (const auto& c : casos) {
        // The answers are queued before the post, because the questions are asked and answered
        // inside it.
        for (const auto& [id, botao] : c.respostas)
            dialogos->Responder(id, botao);
        // The list of questions grows over the whole test, so each case counts from where it
        // stood.
        const auto antes = dialogos->Feitas().size();
        Esperar(Inserir(dm, c.ajuste), c.esperado, c.nome);
        // The difference catches both mistakes: a question nobody expected, and an expected one
        // that was not asked although its answer was queued.
        EXPECT_EQ(dialogos->Feitas().size() - antes, c.respostas.size()) << c.nome;
    }
    // The questions' texts name the account.
    const auto feitas = dialogos->Feitas();
    // Two double-entry questions and one history warning make the three; the check must stop the
    // test, as the lines below index into the list.
    ASSERT_GE(feitas.size(), 3U);
    // The text names 21, the account in the entry, and not 20, where the double-entry mark is
    // stored.
    EXPECT_EQ(feitas[0].texto, Fmt(fw::msg::VornSAvisoContaPartidaDobrada, "21"));
    // The position in this list is the number used in the answers: 0 is "Gravar", which lets the
    // entry through, and 1 is "Corrigir", which ends the post as a silent abort.
    EXPECT_EQ(feitas[0].botoes, (std::vector<std::string>{"Gravar", "Corrigir"}));
    EXPECT_EQ(feitas.back().texto,
              "Histórico utilizado não pertence ao Grupo de Histórico vinculado, verifique.");
}

TEST_F(LctoCtbValidacaoTest, EmpresaSemConfiguracaoOuvePorque) {
    // The row is removed before the module is created. The standard entry would pass otherwise, so
    // the missing configuration is the one reason for refusal, and it is reported on the date
    // field.
    con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
    auto& dm = Modulo();
    Esperar(Inserir(dm, {}), {Fim::ErroCampo, "DATALCTOCTB", Fmt(fw::msg::VornSEmpresaSemConfiguracaoCtb, 1)},
            "sem configuração");
}

TEST_F(LctoCtbValidacaoTest, ExercicioIncluiSeusDoisDias) {
    // With the default March selection, 1 January and 31 December would be refused for lying
    // outside it. The selection is widened beyond the year on both sides, so that the year's own
    // bounds decide each case.
    Selecionar(Data(2023, 1, 1), Data(2025, 12, 31));
    auto& dm = Modulo();
    struct Caso {
        Data data;
        Resultado esperado;
    };
    const Resultado fora{Fim::ErroCampo, "DATALCTOCTB",
                         Fmt(fw::msg::VornSDataLctoForaDoExercicio, "01/01/2024", "31/12/2024")};
    for (const auto& c :
         {Caso{Data(2024, 1, 1), {}}, Caso{Data(2024, 12, 31), {}}, Caso{Data(2025, 1, 1), fora}})
        Esperar(Inserir(dm, Campos({{"DATALCTOCTB", Variant(c.data)}})), c.esperado, c.data.ToString());
}

TEST_F(LctoCtbValidacaoTest, LancamentoIgualAoUltimoPerguntaSemODireito) {
    struct Caso {
        const char* nome;
        bool direito;
        const char* complemento;
        int resposta; // -1: no question expected
        Resultado esperado;
    };
    // The question needs both a user without the right and a complement equal to the letter:
    // "ALUGUEL" against "Aluguel" asks nothing. Declining ends in an error with a text, unlike the
    // double-entry question, where declining is a silent abort.
    const Caso casos[] = {
        {"igual, confirma", false, "Aluguel", 0, {}},
        {"igual, desiste", false, "Aluguel", 1, {Fim::Erro, {}, "Inclusão cancelada!"}},
        {"complemento em outra caixa", false, "ALUGUEL", -1, {}},
        {"com o direito", true, "Aluguel", -1, {}},
    };
    auto& dm = Modulo();
    for (const auto& c : casos) {
        // The session lives through all cases, so the right is set explicitly in both directions
        // instead of relying on the case before.
        if (c.direito)
            sessao.Direitos().Conceder("DireitoLctoIgual");
        else
            sessao.Direitos().Revogar("DireitoLctoIgual");
        // The last entry is given anew for each case, so that the comparison does not depend on
        // what an earlier post may have left there. Its values repeat those of Preencher, down to
        // history 1 and 100.00.
        TUltLctoCtb ult;
        ult.CodigoEmpresa = 1;
        ult.CodigoEstab = 1;
        ult.DataLctoCtb = Data(2024, 3, 10);
        ult.ContaCtbDeb = 11;
        ult.ContaCtbCred = 12;
        ult.ValorLctoCtb = Decimal::Parse("100.00");
        ult.CodigoHistCtb = 1;
        ult.Complemento = "Aluguel";
        // A typed row takes the desktop's origin by default.
        ult.Origem = "CB";
        dm.SetUltLctoCtb(ult);
        // An answer is queued only where a question is expected, which keeps a leftover answer
        // from reaching a later case.
        if (c.resposta >= 0) dialogos->Responder("LctoCtbLancamentoIgual", c.resposta);
        const auto antes = dialogos->Feitas().size();
        Esperar(Inserir(dm,
                        [&](fw::TnClientDataSet& ds) {
                            // The complement is the one field that may differ from the last entry;
                            // the origin is copied from it, so a case that asks nothing owes that
                            // to the complement or to the right.
                            ds.FieldByName("COMPLHIST").SetValue(Variant(c.complemento));
                            ds.FieldByName("CODIGOORIGLCTOCTB").SetValue(Variant(ult.Origem));
                        }),
                c.esperado, c.nome);
        EXPECT_EQ(dialogos->Feitas().size() - antes, c.resposta >= 0 ? 1U : 0U) << c.nome;
    }
}

TEST_F(LctoCtbValidacaoTest, JanelaDoUsuarioLimitado) {
    // SetUp grants this right; taking it away is what makes the window from the company's
    // configuration apply.
    sessao.Direitos().Revogar("DireitoLctoCtb");
    // Entry 50 is saved before the window opens and entry 51 inside it. Both are written by SQL,
    // because a limited user could not post the first.
    Gravar(50, "2024-02-15");
    Gravar(51, "2024-03-15");
    const auto janela = Fmt(fw::msg::VornSDataLctoForaDoLimiteUsu, "01/03/2024", "31/03/2024");
    struct Caso {
        const char* nome;
        int chave; // 0: a new entry
        Data data;
        Resultado esperado;
    };
    // The window judges the saved date as well as the new one. Entry 50 moves from 15 February to
    // 10 March, a date inside the window, and is still refused, with a text that also names the
    // old date. 2024 is a leap year, so 29 February is exactly one day before the window.
    const Caso casos[] = {
        {"novo no primeiro dia", 0, Data(2024, 3, 1), {}},
        {"novo no último dia", 0, Data(2024, 3, 31), {}},
        {"novo um dia antes", 0, Data(2024, 2, 29), {Fim::ErroCampo, "DATALCTOCTB", janela}},
        {"gravado dentro, levado para fora", 51, Data(2024, 2, 29), {Fim::ErroCampo, "DATALCTOCTB", janela}},
        {"gravado fora, trazido para dentro",
         50,
         Data(2024, 3, 10),
         {Fim::ErroCampo, "DATALCTOCTB",
          Fmt(fw::msg::VornSDataLctoForaDoLimiteUsuData, "15/02/2024", "01/03/2024", "31/03/2024")}},
    };
    // The whole year is selected so that the February row is loaded and 29 February passes the
    // selection rule; what refuses it is then the user window.
    Selecionar(Data(2024, 1, 1), Data(2024, 12, 31));
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    for (const auto& c : casos) {
        if (c.chave == 0) {
            Esperar(Inserir(dm, Campos({{"DATALCTOCTB", Variant(c.data)}})), c.esperado, c.nome);
            continue;
        }
        // The test must stop if the row is not found, as the edit would otherwise change whichever
        // entry is current.
        ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(c.chave)})) << c.nome;
        ds.Edit();
        ds.FieldByName("DATALCTOCTB").SetValue(Variant(c.data));
        Esperar(Postar(ds), c.esperado, c.nome);
    }
    // A company without a window admits no entry of a limited user.
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET DATAINICIALLCTOUSU = NULL");
    // The UPDATE went straight to the database, so the session's accounting service is cleared
    // between it and the next post, which must see the null start. The end date is still set: one
    // missing bound is enough for the refusal, and it comes without a field.
    sessao.Servico<fw::TnUtilCtb>().LimparChaveOld(false);
    Esperar(Inserir(dm, {}), {Fim::Erro, {}, std::string(fw::msg::VornSPeriodoLancUsuNaoEspecificado)},
            "sem janela");
}

TEST_F(LctoCtbValidacaoTest, LancamentoConciliado) {
    // The two entries differ in the credit flag: '1' refuses a change altogether, while '2' allows
    // it but asks when the account or the amount is touched.
    Gravar(60, "2024-03-10", ", LCTOCONCILDEB, LCTOCONCILCRED", ", '0', '1'");
    Gravar(61, "2024-03-10", ", LCTOCONCILDEB, LCTOCONCILCRED", ", '0', '2'");
    auto& dm = Modulo();
    auto& ds = dm.CDS();
    // A side held by a reconciliation (either flag) refuses the change.
    ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(60)}));
    // A change to the complement is enough for the refusal, although it alters neither account nor
    // amount. The text comes without a field.
    ds.Edit();
    ds.FieldByName("COMPLHIST").SetValue(Variant("x"));
    Esperar(
        Postar(ds),
        {Fim::Erro,
         {},
         "Atenção: Esse lançamento já está conciliado! Para prosseguir realize a desconciliação acessando a "
         "rotina: Conciliar Lançamentos Contábeis!"},
        "conciliado a crédito");
    // The credit side of the bank reconciliation asks too when its account changes.
    struct Caso {
        const char* campo;
        Variant valor;
        int resposta;
        Resultado esperado;
    };
    // Entry 61 goes through all three in turn. The complement passes without a question, the
    // credit account is changed and given up, and the amount is changed and confirmed.
    const Caso casos[] = {
        {"COMPLHIST", Variant("sem pergunta"), -1, {}},
        {"CONTACTBCRED", Variant(13), 1, {Fim::Cancela}},
        {"VALORLCTOCTB", Variant(Decimal::Parse("90")), 0, {}},
    };
    for (const auto& c : casos) {
        // The row is located again for each case, so that the edit starts from entry 61 whatever
        // the post before it did to the cursor.
        ASSERT_TRUE(ds.Locate("CHAVELCTOCTB", {Variant(61)}));
        ds.Edit();
        ds.FieldByName(c.campo).SetValue(c.valor);
        if (c.resposta >= 0) dialogos->Responder("LctoCtbConciliacaoBancaria", c.resposta);
        const auto antes = dialogos->Feitas().size();
        Esperar(Postar(ds), c.esperado, c.campo);
        // This has to stop the test, because the last question is read next and there may be none.
        ASSERT_EQ(dialogos->Feitas().size() - antes, c.resposta >= 0 ? 1U : 0U) << c.campo;
        if (c.resposta >= 0) {
            // The question names the credit account as it stands in the edit: 13 while it is being
            // changed, not the saved 12. In the amount case it is 12 again, since the refused
            // change was cancelled. Comparing with a std::string compares the letters, not two
            // pointers.
            EXPECT_EQ(
                dialogos->Feitas().back().texto,
                Fmt(fw::msg::VornSLctoConcilBancaria, c.campo == std::string("CONTACTBCRED") ? "13" : "12"));
        }
    }
}

TEST_F(LctoCtbValidacaoTest, LancamentoDeOutroModulo) {
    const std::string semDireito = "Usuário não autorizado a alterar lançamentos oriundos de outros módulos!";
    // The module's name appears twice in the text, hence the indexed placeholder.
    const auto pergunta = [](const char* modulo) {
        return fmt::format(
            "Este lançamento contábil pertence ao {0}. Alterações neste lançamento, o tornará "
            "pertencente ao módulo Contabilidade. Isso fará com que o {0} não reconheça este "
            "lançamento em caso de refazer a contabilização. Deseja continuar com as alterações?",
            modulo);
    };
    struct Caso {
        const char* nome;
        bool direito;
        const char* origem;
        const char* chaveOrigem;
        int resposta; // -1: no question
        std::string pergunta;
        Resultado esperado;
    };
    // Without the right the entry is refused before anything is asked. With it, origin "CE" passes
    // without a question and the others here ask, each naming its module; an unlisted origin such
    // as "ZZ" is called "módulo Desconhecido". "IM" is treated as another module's entry even with
    // no origin key.
    const Caso casos[] = {
        {"sem o direito", false, "CE", "123", -1, "", {Fim::Erro, {}, semDireito}},
        {"sem o direito, patrimônio", false, "IM", nullptr, -1, "", {Fim::Erro, {}, semDireito}},
        {"CE sem pergunta", true, "CE", "123", -1, "", {}},
        {"fiscal, desiste",
         true,
         "CP",
         "123",
         1,
         pergunta("módulo Fiscal"),
         {Fim::Erro, {}, "Alteração cancelada, registro automático!"}},
        {"folha, confirma", true, "FP", "123", 0, pergunta("módulo Folha de Pagamento"), {}},
        {"empresarial", true, "WJ", "123", 0, pergunta("Morvane Empresarial"), {}},
        {"patrimônio sem chave", true, "IM", nullptr, 0, pergunta("módulo Controle Patrimonial"), {}},
        {"desconhecido", true, "ZZ", "123", 0, pergunta("módulo Desconhecido"), {}},
    };
    auto& dm = Modulo();
    // Raised before use, so the keys run from 701 upward and each case has its own, the refused
    // ones included.
    int chave = 0;
    for (const auto& c : casos) {
        // Both directions are set, as the cases switch between having and lacking the right on one
        // session.
        if (c.direito)
            sessao.Direitos().Conceder("DireitoAlterarLctoOutroModulo");
        else
            sessao.Direitos().Revogar("DireitoAlterarLctoOutroModulo");
        if (c.resposta >= 0) dialogos->Responder("LctoCtbAlterarChaveOrigem", c.resposta);
        const auto antes = dialogos->Feitas().size();
        Esperar(Inserir(dm,
                        [&](fw::TnClientDataSet& ds) {
                            ds.FieldByName("CODIGOORIGLCTOCTB").SetValue(Variant(c.origem));
                            ds.FieldByName("CHAVEORIGEM")
                                .SetValue(c.chaveOrigem ? Variant(c.chaveOrigem) : Variant());
                            // Nobody types the key of a new row: the program gives it.
                            fw::GravarAutomatico(ds.FieldByName("CHAVELCTOCTB"), Variant(700 + ++chave));
                        }),
                c.esperado, c.nome);
        // It must stop the test on a mismatch, since the last question is read right after.
        ASSERT_EQ(dialogos->Feitas().size() - antes, c.resposta >= 0 ? 1U : 0U) << c.nome;
        if (c.resposta >= 0) {
            EXPECT_EQ(dialogos->Feitas().back().texto, c.pergunta) << c.nome;
        }
        // Taken over, the entry no longer points at the other module's record.
        if (c.esperado.fim == Fim::Grava) {
            EXPECT_TRUE(dm.CDS().FieldByName("CHAVEORIGEM").IsNull()) << c.nome;
        }
    }
    // An import keeps the link and asks nothing, even without the right.
    sessao.Direitos().Revogar("DireitoAlterarLctoOutroModulo");
    // The flag is switched on after the interactive cases and stays on for the rest of this test.
    // The same kind of entry that was refused without the right now passes, with its origin key
    // "9" kept.
    dm.SetImportacao(true);
    const auto antes = dialogos->Feitas().size();
    Esperar(Inserir(dm, Campos({{"CODIGOORIGLCTOCTB", Variant("FI")}, {"CHAVEORIGEM", Variant("9")}})), {},
            "import");
    EXPECT_EQ(dm.CDS().FieldByName("CHAVEORIGEM").AsString(), "9");
    EXPECT_EQ(dialogos->Feitas().size(), antes);
}

// Company 1 adopts IFRS from 2024-01-01 with an adoption model for the first half of 2024; its periods:
// January closed, February reworked, from March on open. Account 13 is fiscal-only ("LF").
TEST_F(LctoCtbValidacaoTest, EmpresaOptanteIFRS) {
    // The option date is 4 March, so an entry of origin "AI" is accepted on that day and refused
    // on the standard entry's 10 March.
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-03-04')");
    // The model ends on 30 March. The 31st is therefore in an open period but under no model,
    // which is what the case without an adoption model needs.
    con.ExecuteDirect(
        "INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) VALUES "
        "(1, '2024-01-01', '2024-03-30', 1)");
    // Status 3 is the closed period, 4 the reworked one and 1 the open one. A null end date leaves
    // the last period without an end, so March needs no closing date to count as open.
    con.ExecuteDirect("INSERT INTO STATUSEXERCSOCIALCTB (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, SITUACAO, "
                      "CODIGOUSUARIO, DATAHORALCTO) VALUES (1, '2024-01-01', '2024-01-31', 3, 1, "
                      "'2024-01-01 00:00:00'), (1, '2024-02-01', '2024-02-29', 4, 1, '2024-01-01 00:00:00'), "
                      "(1, '2024-03-01', NULL, 1, 1, '2024-01-01 00:00:00')");
    con.ExecuteDirect(
        "UPDATE PLANOESPEC SET TIPOCONTROLECONTABIL = 'LF' WHERE CODIGOEMPRESA = 1 AND CONTACTB = 13");
    // Account 12 becomes corporate-only, and it is the credit side of the standard entry. A normal
    // entry must therefore move its credit elsewhere, as the first case does with 21; accounts 11
    // and 21 carry no control type and fit the types tried here.
    con.ExecuteDirect(
        "UPDATE PLANOESPEC SET TIPOCONTROLECONTABIL = 'LS' WHERE CODIGOEMPRESA = 1 AND CONTACTB = 12");
    // January and February have to be inside the selection, or their cases would be refused for
    // that and not for the state of the period.
    Selecionar(Data(2024, 1, 1), Data(2024, 12, 31));
    struct Caso {
        const char* nome;
        Ajuste ajuste;
        Resultado esperado;
    };
    // Where control types clash, the error falls on the offending side: 12 on the credit field for
    // a normal entry, 13 on the debit field for a corporate one. The refusal for origin "lb"
    // repeats the code as typed. In the reworked February, 10 February is refused with origin "CB"
    // and accepted with "AA".
    const Caso casos[] = {
        {"normal em contas sem controle",
         Campos({{"CONTACTBCRED", Variant(21)}, {"TIPOLANCAMENTO", Variant("LN")}}),
         {}},
        {"fiscal em conta fiscal e conta sem controle",
         Campos({{"CONTACTBDEB", Variant(13)},
                 {"CONTACTBCRED", Variant(11)},
                 {"TIPOLANCAMENTO", Variant("LF")}}),
         {}},
        {"sem modelo de adoção",
         Campos({{"DATALCTOCTB", Variant(Data(2024, 3, 31))}}),
         {Fim::ErroCampo, "DATALCTOCTB",
          "Não foi encontrada configuração para o Modelo de Adoção do IFRS no período do lançamento!"}},
        {"adoção fora da data de opção",
         Campos({{"CODIGOORIGLCTOCTB", Variant("AI")}}),
         {Fim::ErroCampo, "DATALCTOCTB",
          "Para origem do lançamento do tipo 'AI'(Adoção IFRS), a data do lançamento deve ser igual a data "
          "de "
          "opção do IFRS!"}},
        {"adoção na data de opção",
         Campos({{"DATALCTOCTB", Variant(Data(2024, 3, 4))},
                 {"CODIGOORIGLCTOCTB", Variant("AI")},
                 {"TIPOLANCAMENTO", Variant("LS")}}),
         {}},
        {"período fechado",
         Campos({{"DATALCTOCTB", Variant(Data(2024, 1, 31))}}),
         {Fim::ErroCampo, "DATALCTOCTB",
          "Não são permitidos lançamentos/alterações em período já fechados."}},
        {"período reelaborado sem origem AA",
         Campos({{"DATALCTOCTB", Variant(Data(2024, 2, 10))}, {"CODIGOORIGLCTOCTB", Variant("CB")}}),
         {Fim::ErroCampo, "CODIGOORIGLCTOCTB",
          "Em períodos Reelaborados, só são permitidos lançamentos com Origem igual a 'AA'."}},
        {"período reelaborado com origem AA",
         Campos({{"DATALCTOCTB", Variant(Data(2024, 2, 10))},
                 {"CODIGOORIGLCTOCTB", Variant("AA")},
                 {"TIPOLANCAMENTO", Variant("LS")}}),
         {}},
        {"origem de ajuste fiscal em lançamento normal",
         Campos({{"CODIGOORIGLCTOCTB", Variant("lb")}, {"TIPOLANCAMENTO", Variant("LN")}}),
         {Fim::ErroCampo, "TIPOLANCAMENTO",
          "Para a Origem de Lançamento informada \"lb\", o Tipo do Lançamento deve ser \"Lançamento "
          "Fiscal\"!"}},
        {"normal em conta societária",
         Campos({{"TIPOLANCAMENTO", Variant("LN")}}),
         {Fim::ErroCampo, "CONTACTBCRED",
          "Para lançamento \"Normal\" devemos informar somente contas a Crédito com o tipo de controle "
          "contábil "
          "\"Ambos\"!\r\nConta: 12 configurada com tipo de controle contábil igual a Societário."}},
        {"societário em conta fiscal",
         Campos({{"TIPOLANCAMENTO", Variant("LS")}, {"CONTACTBDEB", Variant(13)}}),
         {Fim::ErroCampo, "CONTACTBDEB",
          "Para lançamento \"Societário\" devemos informar somente contas a Débito com o tipo de controle "
          "contábil "
          "\"Ambos\" ou \"Societário\"!\r\nConta: 13 configurada com tipo de controle contábil igual a "
          "Fiscal."}},
        {"societário em conta societária", Campos({{"TIPOLANCAMENTO", Variant("LS")}}), {}},
    };
    auto& dm = Modulo();
    // The cases share one module but differ in date and entry type. The date, type and number of
    // the current transaction are reset before each, because an entry that continued the previous
    // transaction could be judged against that one's values.
    for (const auto& c : casos) {
        // Each case starts a transaction of its own.
        dm.SetOldTransDate(Data());
        dm.SetOldTransTipoLcto("");
        dm.SetTransacaoAtual(0);
        Esperar(Inserir(dm, c.ajuste), c.esperado, c.nome);
    }
}

TEST_F(LctoCtbValidacaoTest, ImportacaoComDiaDesequilibradoNaoGravaNada) {
    // The count is read through a separate dataset on the connection, so it sees the table itself
    // and not the rows held by the module under test.
    const auto contar = [this] {
        return fw::TnDMSQLDataSet(con).PegarQtdRegistro("LCTOCTB", "CODIGOEMPRESA = :e", {Variant(1)});
    };
    const auto antes = contar();
    // A zero account stands for an empty side, which lets one list hold both two-sided and
    // one-sided rows.
    struct Linha {
        int chave;
        Data data;
        std::int64_t deb;
        std::int64_t cred;
        const char* valor;
    };
    // The import flag is set before the first row. Post is called directly and not through Postar,
    // so that an error leaves this function and reaches the caller with its text. One-sided rows
    // are expected to post; day totals make sense once the whole import is in, which is when
    // Salvar runs.
    const auto importar = [&](TVornDMLctoCtb& dm, const std::vector<Linha>& linhas) {
        dm.SetImportacao(true);
        for (const auto& l : linhas) {
            auto& ds = dm.CDS();
            ds.Append();
            Preencher(ds);
            ds.FieldByName("CHAVELCTOCTB").SetValue(Variant(l.chave));
            ds.FieldByName("DATALCTOCTB").SetValue(Variant(l.data));
            // The standard entry has already filled both accounts, so an absent side must be
            // emptied explicitly.
            ds.FieldByName("CONTACTBDEB").SetValue(l.deb ? Variant(l.deb) : Variant());
            ds.FieldByName("CONTACTBCRED").SetValue(l.cred ? Variant(l.cred) : Variant());
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse(l.valor)));
            ds.Post();
        }
        dm.Salvar();
    };
    {
        auto& dm = Modulo("desequilibrada");
        // Day 10 balances within one two-sided row and across single sides; days 11 and 12 do not.
        const std::vector<Linha> linhas{
            {801, Data(2024, 3, 10), 11, 12, "100.00"}, {802, Data(2024, 3, 10), 11, 0, "0.10"},
            {803, Data(2024, 3, 10), 0, 13, "0.10"},    {804, Data(2024, 3, 11), 11, 0, "1234.56"},
            {805, Data(2024, 3, 11), 0, 12, "1000.00"}, {806, Data(2024, 3, 12), 0, 13, "0.01"}};
        // By day the totals are: on the 10th 100.10 against 100.10; on the 11th 1234.56 against
        // 1000.00, a difference of 234.56; on the 12th 0.00 against 0.01, a difference of -0.01.
        try {
            importar(dm, linhas);
            // Without this line an import that raised nothing would go unnoticed, as the checks of
            // the text sit in the handler.
            ADD_FAILURE() << "a importação desequilibrada foi gravada";
        } catch (const fw::ENError& e) {
            // The unbalanced days come in one text, a line each in date order, with debit minus
            // credit as a signed difference. The 10th balances and is absent.
            EXPECT_EQ(
                std::string(e.what()),
                "Diferença em: 11/03/2024 débito 1.234,56 crédito 1.000,00 diferença: 234,56 empresa: 1 "
                "filial: 1\nDiferença em: 12/03/2024 débito 0,00 crédito 0,01 diferença: -0,01 empresa: 1 "
                "filial: 1");
        }
        // Not even the rows of the balanced 10th may be in the table: one bad day holds back the
        // whole import.
        EXPECT_EQ(contar(), antes);
    }
    {
        auto& dm = Modulo("equilibrada");
        // On the 11th one debit of 0.30 meets credits of 0.10 and 0.20. The sum is exact in
        // decimal, whereas in binary floating point 0.1 + 0.2 is not equal to 0.3 and the day
        // would look unbalanced.
        importar(dm, {{811, Data(2024, 3, 10), 11, 12, "100.00"},
                      {812, Data(2024, 3, 11), 11, 0, "0.30"},
                      {813, Data(2024, 3, 11), 0, 12, "0.10"},
                      {814, Data(2024, 3, 11), 0, 13, "0.20"}});
        EXPECT_EQ(contar(), antes + 4);
    }
}

// An IFRS adopter's import maps each source transaction to a new number, drawn only for a row that passes
// every rule: a refused row leaves its source number unmapped.
TEST_F(LctoCtbValidacaoTest, ImportacaoNumeraTransacaoSoDoQuePassa) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-01-01')");
    // The model covers all of 2024, so the IFRS date rules let the rows through and the inactive
    // history is the one cause of refusal.
    con.ExecuteDirect(
        "INSERT INTO OPCAOIFRSMODELO (CODIGOEMPRESA, DATAINICIAL, DATAFINAL, MODELOADOCAO) VALUES "
        "(1, '2024-01-01', '2024-12-31', 1)");
    auto& dm = Modulo();
    dm.SetImportacao(true);
    struct Caso {
        int origem;
        Ajuste ajuste;
        Resultado esperado;
    };
    // Source 5 comes first and is refused, then returns after 6. The refusal's text in an import
    // starts with the history's code, "90", where the interactive post says "Histórico".
    const Caso casos[] = {
        {5,
         Campos({{"CODIGOHISTCTB", Variant(90)}}),
         {Fim::ErroCampo, "CODIGOHISTCTB", "90 não existe ou está inativo, verifique."}},
        {6, {}, {}},
        {5, {}, {}},
        {6, {}, {}},
    };
    std::vector<std::int64_t> numeros;
    for (const auto& c : casos) {
        Esperar(Inserir(dm,
                        [&](fw::TnClientDataSet& ds) {
                            // The field goes in with the source number; after a successful post
                            // the same field holds the new one.
                            ds.FieldByName("TRANSCTB").SetValue(Variant(c.origem));
                            if (c.ajuste) c.ajuste(ds);
                        }),
                c.esperado, std::to_string(c.origem));
        // The posted row is still the current one, so its number can be read directly. Refused
        // rows are skipped, which leaves the numbers of the second, third and fourth cases.
        if (c.esperado.fim == Fim::Grava) numeros.push_back(dm.CDS().FieldByName("TRANSCTB").AsInt64());
    }
    ASSERT_EQ(numeros.size(), 3U);
    // Source 6 got the first number drawn, 5 the next, and 6 again its own.
    EXPECT_EQ(numeros[1], numeros[0] + 1);
    // Had the refused row drawn a number n, source 5 would have kept n and source 6 taken n + 1,
    // so the second number in the list would be lower than the first instead of one higher.
    EXPECT_EQ(numeros[2], numeros[0]);
    // This shows that the source number was really replaced and did not simply stay in the field.
    EXPECT_NE(numeros[0], 6);
}

// An import saves batch after batch without reading the period back: the rows it keeps are the saved
// ones, as the database holds them, and a refresh still leaves nothing pending.
TEST_F(LctoCtbValidacaoTest, ImportacaoEmLotesGuardaAsLinhasComoGravadas) {
    auto& dm = Modulo();
    dm.SetImportacao(true);
    auto& ds = dm.CDS();
    // The period may already hold rows, so the later counts are taken relative to this one.
    const auto antes = ds.RecordCount();
    // Each inner pair is one batch. The second is posted while the rows of the first are still in
    // the dataset, so saving it must not write those again.
    const char* valores[][2] = {{"10.00", "20.00"}, {"30.00", "40.50"}};
    for (const auto& lote : valores) {
        for (const char* valor : lote) {
            ds.Append();
            Preencher(ds);
            ds.FieldByName("VALORLCTOCTB").SetValue(Variant(Decimal::Parse(valor)));
            ASSERT_EQ(Postar(ds).fim, Fim::Grava) << valor;
        }
        dm.Salvar();
        // Nothing pending after the save means that the module took its rows as saved; rows still
        // marked as changed would go out again with the next batch.
        EXPECT_EQ(ds.ChangeCount(), 0);
    }
    dm.Refresh();
    // Two batches of two rows make four more. A lost row or one written twice would change this
    // count after the period is read back.
    ASSERT_EQ(ds.RecordCount(), antes + 4);
    int conferidas = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        // Each row is looked up by the key the dataset holds, so a key that differs from the
        // stored one finds no record and the next check stops the test.
        const auto rs = con.ExecuteQuery(
            "SELECT TRANSCTB, VALORLCTOCTB, CONTACTBDEB, CONTACTBCRED FROM LCTOCTB WHERE CODIGOEMPRESA = :e "
            "AND CHAVELCTOCTB = :k",
            {Variant(1), ds.FieldByName("CHAVELCTOCTB").Value()});
        ASSERT_EQ(rs->RecordCount(), 1u) << ds.FieldByName("CHAVELCTOCTB").AsInt64();
        // The transaction number was not set by the test, so this compares a value given on the
        // way to the database with what the dataset shows.
        EXPECT_EQ(rs->Valor(0, 0).AsInt64(), ds.FieldByName("TRANSCTB").AsInt64());
        EXPECT_EQ(rs->Valor(0, 1).AsDecimal(), ds.FieldByName("VALORLCTOCTB").AsDecimal());
        EXPECT_EQ(rs->Valor(0, 2).AsInt64(), 11);
        EXPECT_EQ(rs->Valor(0, 3).AsInt64(), 12);
        ++conferidas;
    }
    // The count of rows visited rules out a loop that passed because it ran over fewer rows, or
    // none.
    EXPECT_EQ(conferidas, antes + 4);
}

TEST_F(LctoCtbValidacaoTest, PercentualDistribuidoSomadoEmDecimalACadaPergunta) {
    auto& dm = Modulo();
    auto& checagem = dm.ChecagemLctoCtb();
    // An account with no apportionment rows gives zero, not null and not an error.
    EXPECT_EQ(checagem.VerificarPorcentContaRateio(1, 11), Decimal());
    // The rest of the division goes to centre 3: 33.33333333 + 33.33333333 + 33.33333334 =
    // 100.00000000. The comparison is exact, with no tolerance, so the sum has to be made in
    // decimal.
    for (int centro : {1, 2, 3})
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO RATCENTROCUSTO (CODIGOEMPRESA, CONTACTB, CODIGOCENTROCUSTO, PERCRATEIO) "
            "VALUES (1, 11, :c, :p)",
            {centro, Decimal::Parse(centro == 3 ? "33.33333334" : "33.33333333")});
    // A third each adds up to exactly 100, and a change elsewhere is seen at once.
    EXPECT_EQ(checagem.VerificarPorcentContaRateio(1, 11), Decimal::Parse("100"));
    // The row is deleted through the connection, without telling the checking object. A total
    // remembered from the previous question would still be 100; the right answer is 2 ×
    // 33.33333333 = 66.66666666.
    con.ExecuteDirect("DELETE FROM RATCENTROCUSTO WHERE CODIGOCENTROCUSTO = 3");
    EXPECT_EQ(checagem.VerificarPorcentContaRateio(1, 11), Decimal::Parse("66.66666666"));
}

} // namespace
} // namespace vorn
