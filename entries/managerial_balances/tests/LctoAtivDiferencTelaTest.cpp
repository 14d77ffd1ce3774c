// The activity-lines screen of one entry side: the checks of a typed line, the totals, the redo of the
// automatic split and the question on closing with a difference. SQLite and, with VORN_TEST_DB, PostgreSQL.
//
// Company 1: accounts 10 "1.1" A and 12 "1.2" A. Activities 1 open-ended from 2020, 2 from 2020 to
// 31/12/2023, 3 from 2025; account 12 goes to activities 4, 5 and 6 at 33.33 % each.

#include "entries/managerial_balances/VornDMLctoAtivDiferenc_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FormulariosAbertos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;

class LctoAtivDiferencTelaTest : public ::testing::Test {
protected:
    // Accounts, activities and the company selection are all in place before the screen is created
    // and opened.
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // The session takes ownership of the dialogs, so a plain pointer is kept to script answers
        // and read the questions asked. It stays valid while the session keeps this object.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        for (const auto& [conta, classif] : {std::pair{10, "1.1"}, std::pair{12, "1.2"}})
            con.ExecuteDirect(
                "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) "
                "VALUES (1, :pConta, :pClassif, 2, 'Conta')",
                {conta, classif});
        Atividade(1, Data(2020, 1, 1), std::nullopt);
        Atividade(2, Data(2020, 1, 1), Data(2023, 12, 31));
        Atividade(3, Data(2025, 1, 1), std::nullopt);
        // Three shares of 33.33% add up to 99.99%, so an automatic split of 100 on account 12 ends
        // one cent short. Tests below rely on that cent.
        for (int a : {4, 5, 6}) {
            Atividade(a, Data(2020, 1, 1), std::nullopt);
            con.ExecuteDirect(
                "INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, "
                "PERCENTUAL) VALUES (1, 12, :pAtiv, 33.33)",
                {a});
        }
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
        // The screen is created by its registered name and comes back as a base reference; the
        // cast throws if the name yields another type. The fixture keeps only a pointer and never
        // deletes it.
        tela =
            &dynamic_cast<TVornDMLctoAtivDiferenc&>(fw::CriarDM("TVornDMLctoAtivDiferenc", nullptr, "Teste"));
        tela->Abrir();
    }

    // No end date is stored as null, which means the activity is still in force.
    void Atividade(int codigo, Data inicio, std::optional<Data> fim) {
        con.ExecuteDirect(
            "INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, "
            "DATAFINAL) VALUES (1, :pCodigo, 'Atividade', :pInicio, :pFim)",
            {codigo, inicio, fim ? Variant(*fim) : Variant()});
    }

    // Describes one side of entry 500, dated 10/03/2024, as a debit (nature 1). No test inserts
    // that entry: the screen works from the data handed over here.
    static TInfoLctoCtb Lado(std::int64_t conta, const char* classif, const char* valor) {
        return {.CodigoEmpresa = 1,
                .ChaveLctoCtb = 500,
                .DataLctoCtb = Data(2024, 3, 10),
                .ContaCtb = conta,
                .ClassifConta = classif,
                .NaturezaLctoCtb = 1,
                .ValorLcto = Decimal::Parse(valor)};
    }

    // Fills in just the activity and the value, as a user would, and leaves the other columns to
    // the screen. It posts the line without saving; a test that reads the table must call Salvar
    // first.
    void Digitar(int atividade, const char* valor) {
        auto& ds = tela->CDS();
        ds.Append();
        ds.FieldByName("CODIGOATIVDIF").SetValue(Variant(atividade));
        ds.FieldByName("VALORLCTOATIV").SetValue(Variant(Decimal::Parse(valor)));
        ds.Post();
    }

    // The order of these members matters: each one up to con is built from an earlier one, and
    // they are destroyed in reverse.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    TVornDMLctoAtivDiferenc* tela = nullptr;
};

// First a valid line is saved and read back from the table, then four lines are refused, and last
// the saved line is edited.
TEST_F(LctoAtivDiferencTelaTest, ATypedLineTakesTheSideAndIsCheckedAgainstTheActivity) {
    tela->AtualizarFiltroChaveLctoCtb(Lado(10, "1.1", "100"));
    Digitar(1, "60"); // open-ended: still in force
    tela->Salvar();
    const auto rs =
        fw::ExecutarSQL(con, "SELECT CHAVELCTOCTB, CONTACTB, NATURLCTOCTB, DATALCTOCTB, ORIGEMDADO FROM "
                             "LCTOATIVDIFERENC WHERE CODIGOATIVDIF = 1");
    ASSERT_EQ(rs->RecordCount(), 1u);
    // None of these columns was typed: key, account, nature and date come from the side passed to
    // AtualizarFiltroChaveLctoCtb, and a typed line is stored with ORIGEMDADO 2.
    EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 500);
    EXPECT_EQ(rs->Valor(0, 1).AsInt64(), 10);
    EXPECT_EQ(rs->Valor(0, 2).AsInt(), 1);
    EXPECT_EQ(rs->Valor(0, 3).AsData(), Data(2024, 3, 10));
    EXPECT_EQ(rs->Valor(0, 4).AsInt(), 2);

    struct Caso {
        int atividade;
        const char* campo; // empty: an error of the record
        std::string mensagem;
    };
    // Against the entry date 10/03/2024, activity 2 ended on 31/12/2023 and activity 3 starts in
    // 2025, so both errors fall on the date field. Activity 9 does not exist, and activity 1
    // already has the line saved above; these two are errors of the record as a whole.
    const std::vector<Caso> casos{
        {2, "DATALCTOCTB", "Atividade descontinuada na data do lançamento"},
        {3, "DATALCTOCTB", "Data de início da atividade é superior a data do lançamento!"},
        {9, "", "Atividade 9 não cadastrada!"},
        {1, "", "Atividade 1 já relacionada ao Lançamento Contábil 500!"},
    };
    auto& ds = tela->CDS();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.atividade);
        ds.Append();
        ds.FieldByName("CODIGOATIVDIF").SetValue(Variant(c.atividade));
        ds.FieldByName("VALORLCTOATIV").SetValue(Variant(10));
        if (*c.campo)
            fw::teste::EsperarErroCampo([&] { ds.Post(); }, c.campo, c.mensagem);
        else
            try {
                ds.Post();
                // Reached only if Post accepts the line, which would otherwise let the case pass
                // unnoticed.
                ADD_FAILURE() << "sem erro";
            } catch (const fw::ENError& e) {
                EXPECT_EQ(std::string(e.what()), c.mensagem);
            }
        // Discards the refused line so that the next Append starts clean and nothing of it reaches
        // the later totals.
        ds.Cancel();
    }
    // Changing the saved line is not a duplicate.
    ASSERT_TRUE(ds.Locate("CODIGOATIVDIF", {Variant(1)}));
    ds.Edit();
    ds.FieldByName("VALORLCTOATIV").SetValue(Variant(Decimal::Parse("70")));
    ds.Post();
    tela->Salvar();
    // The total is 70, not 60 + 70, since the edit replaces the value; 100 - 70 leaves 30.
    EXPECT_EQ(tela->ValorLctoAtiv(), Decimal::Parse("70"));
    EXPECT_EQ(tela->Diferenca(), Decimal::Parse("30"));
}

// Covers the redo of the split and then closing with the cent it leaves over.
TEST_F(LctoAtivDiferencTelaTest, RedoingTheSplitInThirdsLeavesACentAndClosingAsks) {
    tela->AtualizarFiltroChaveLctoCtb(Lado(12, "1.2", "100"));
    Digitar(4, "50");
    tela->Salvar();
    // Answers are scripted under the question's key before the step that asks. Here 0 agrees to
    // redo the split.
    dialogos->Responder("RefazLctoAtivAuto", 0);
    tela->Acoes().ExecutarAction("actRefazLctoAtivAuto");
    // The typed 50 for activity 4 is replaced, not added to: three lines of 33.33 remain, giving
    // 99.99 and a difference of 0.01.
    EXPECT_EQ(tela->CDS().RecordCount(), 3);
    EXPECT_EQ(tela->ValorLctoAtiv(), Decimal::Parse("99.99"));
    EXPECT_EQ(tela->Diferenca(), Decimal::Parse("0.01"));

    auto& forms = sessao.Servico<fw::FormulariosAbertos>();
    auto& form = forms.ShowForm(*tela);
    // Answer 1 keeps the form open and answer 0 lets it close, so the same difference is asked
    // about on each attempt.
    dialogos->Responder("DiferencaLctoAtivDiferenc", 1);
    EXPECT_FALSE(forms.FecharForm(form));
    dialogos->Responder("DiferencaLctoAtivDiferenc", 0);
    EXPECT_TRUE(forms.FecharForm(*tela));
    ASSERT_FALSE(dialogos->Feitas().empty());
    // The question shows the difference with the opposite sign to Diferenca(): lines minus entry,
    // 99.99 - 100 = -0.01.
    EXPECT_NE(dialogos->Feitas().back().texto.find("diferença de R$ -0,01"), std::string::npos)
        << dialogos->Feitas().back().texto;
}

// The line equals the entry's 100, so closing needs no answer. No answer is scripted, and the
// empty list shows that nothing was asked at any point, saving included.
TEST_F(LctoAtivDiferencTelaTest, NoQuestionWhenTheLinesMatchTheEntry) {
    tela->AtualizarFiltroChaveLctoCtb(Lado(10, "1.1", "100"));
    Digitar(1, "100");
    tela->Salvar();
    auto& forms = sessao.Servico<fw::FormulariosAbertos>();
    forms.ShowForm(*tela);
    EXPECT_TRUE(forms.FecharForm(*tela));
    EXPECT_TRUE(dialogos->Feitas().empty());
}

TEST_F(LctoAtivDiferencTelaTest, TheHeaderShowsTheSideAndFollowsTheLines) {
    auto lado = Lado(10, "1.1", "1234.5");
    // Turns the side into a credit, which is what makes the account's caption "Crédito".
    lado.NaturezaLctoCtb = -1;
    tela->AtualizarFiltroChaveLctoCtb(lado);
    tela->MostrarParams();
    auto& painel = tela->Painel();
    EXPECT_EQ(painel.Caption(), "");
    EXPECT_EQ(painel.Param("pCodigoEmpresa").GetAsString(), "1");
    EXPECT_EQ(painel.Param("pChaveLctoCtb").GetAsString(), "500");
    EXPECT_EQ(painel.Param("pDataLctoCtb").GetAsString(), "10/03/2024");
    EXPECT_EQ(painel.Param("pContaCtb").GetAsString(), "10");
    EXPECT_EQ(painel.Param("pContaCtb").Caption(), "Crédito");
    EXPECT_EQ(painel.Param("pValorLctoCtb").GetAsString(), "1.234,50");

    // Each change of the lines brings the totals up to date.
    struct Passo {
        const char* descricao;
        std::function<void()> acao;
        const char* lancado;
        const char* restante;
    };
    auto& ds = tela->CDS();
    // The steps build on each other, so their order is part of the test. From 1234.50, a line of
    // 1000 leaves 234.50; raising it to 1300 gives -65.50, as an excess is shown as a negative
    // remainder and not refused; deleting it restores the full amount.
    const std::vector<Passo> passos{
        {"sem linhas", [] {}, "0,00", "1.234,50"},
        {"uma linha", [&] { Digitar(1, "1000"); }, "1.000,00", "234,50"},
        {"valor alterado",
         [&] {
             // A failed ASSERT inside a lambda leaves only the lambda, so the loop would still go
             // on to compare the totals.
             ASSERT_TRUE(ds.Locate("CODIGOATIVDIF", {Variant(1)}));
             ds.Edit();
             ds.FieldByName("VALORLCTOATIV").SetValue(Variant(Decimal::Parse("1300")));
             ds.Post();
         },
         "1.300,00", "-65,50"},
        {"linha excluída",
         [&] {
             ASSERT_TRUE(ds.Locate("CODIGOATIVDIF", {Variant(1)}));
             // Deleting asks for confirmation, so the answer has to be scripted first; 0 confirms.
             dialogos->Responder("TVornDMLctoAtivDiferenc.ConfirmarExclusao", 0);
             ds.Delete();
         },
         "0,00", "1.234,50"},
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.descricao);
        p.acao();
        EXPECT_EQ(painel.Param("pValorLctoGer").GetAsString(), p.lancado);
        EXPECT_EQ(painel.Param("pDiferenca").GetAsString(), p.restante);
    }
}

// The header must follow changes that do not come from typing: first the redo action, then a
// refresh.
TEST_F(LctoAtivDiferencTelaTest, RedoingTheSplitAndRefreshingUpdateTheHeader) {
    tela->AtualizarFiltroChaveLctoCtb(Lado(12, "1.2", "100"));
    tela->MostrarParams();
    dialogos->Responder("RefazLctoAtivAuto", 0);
    tela->Acoes().ExecutarAction("actRefazLctoAtivAuto");
    auto& painel = tela->Painel();
    EXPECT_EQ(painel.Param("pValorLctoGer").GetAsString(), "99,99");
    EXPECT_EQ(painel.Param("pDiferenca").GetAsString(), "0,01");

    // A line written behind the screen shows once it is refreshed.
    con.ExecuteDirect("DELETE FROM LCTOATIVDIFERENC WHERE CODIGOATIVDIF = 4");
    // The row was deleted directly through the connection, so the screen learns of it only by
    // reading again. Two lines of 33.33 remain: 66.66 used and 100 - 66.66 = 33.34 left.
    tela->Refresh();
    EXPECT_EQ(painel.Param("pValorLctoGer").GetAsString(), "66,66");
    EXPECT_EQ(painel.Param("pDiferenca").GetAsString(), "33,34");
}

TEST_F(LctoAtivDiferencTelaTest, EnteringAnEmptyValueProposesWhatIsLeft) {
    tela->AtualizarFiltroChaveLctoCtb(Lado(10, "1.1", "100"));
    // This line is posted but not saved, so the proposal has to count lines still pending on the
    // screen: 100 - 33.33 = 66.67.
    Digitar(1, "33.33");
    auto& ds = tela->CDS();
    // The field object is fetched once and reads whichever record is current, so it serves every
    // Append in the loop.
    auto& valor = ds.FieldByName("VALORLCTOATIV");

    struct Caso {
        const char* descricao;
        std::optional<const char*> digitado; // none: the field is empty when entered
        const char* esperado;
    };
    const std::vector<Caso> casos{
        {"vazio recebe o restante", std::nullopt, "66.67"},
        {"valor digitado fica", "10", "10"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        ds.Append();
        ds.FieldByName("CODIGOATIVDIF").SetValue(Variant(4));
        if (c.digitado) valor.SetValue(Variant(Decimal::Parse(*c.digitado)));
        // Stands for the user entering the value field. It fills an empty field and must leave a
        // typed 10 alone.
        tela->EntrarValorLctoAtiv();
        EXPECT_EQ(valor.AsDecimal(), Decimal::Parse(c.esperado));
        // Without this the proposed line would remain and change what is left for the next case.
        ds.Cancel();
    }
}

// The activity lookup offers the side's distributed activities in force on the entry's date: 2 ended in
// 2023 and 3 starts in 2025, so only 1 is offered on 10/03/2024.
TEST_F(LctoAtivDiferencTelaTest, TheActivityLookupOffersWhatIsInForceOnTheDate) {
    // Gives account 10 a share in each of the three activities, so the date alone decides between
    // them. Activities 4 to 6 are in force too but are distributed to account 12, and must not be
    // offered.
    for (int a : {1, 2, 3})
        con.ExecuteDirect("INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, "
                          "PERCENTUAL) VALUES (1, 10, :pAtiv, 10)",
                          {a});
    // Drops the activity data held for the session, so that the lookup sees the shares inserted
    // after the screen was opened.
    TServicoAtividade::LimparDados(sessao);
    tela->AtualizarFiltroChaveLctoCtb(Lado(10, "1.1", "100"));
    const auto codigos = tela->ValoresConsultaCampo("CODIGOATIVDIF");
    ASSERT_EQ(codigos.size(), 1u);
    EXPECT_EQ(codigos[0].AsInt64(), 1);
    // A field without a lookup returns an empty list, not an error.
    EXPECT_TRUE(tela->ValoresConsultaCampo("CONTACTB").empty());
}

} // namespace
} // namespace vorn
