// The cost-centre split of company programmed-entry lines: which accounts and cost centres take part, the
// percentages of a line's account up to 100 (saved rows, rows on screen and, at the save, rows another
// session saved meanwhile), the preset of a new row and the question on closing. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/standard_chart/VornDMTabelaLctoProgEspecCentroCusto_U.h"
#include "framework/accounting/MensagensCentroCustoCtb.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using Textos = std::vector<std::string>;

// Company 2: title 1000 (1) registered for distribution over 1001 and 1002 (analytic), 1003 (1.03, a
// title) and 2000 (2, outside). Cost centres 10 (synthetic), 11 and 12 (analytic). Template 5001 with
// lines 1 and 2.
class LctoProgCentroCustoTest : public ::testing::Test {
protected:
    // The rows go in through the fixture's own connection before a test opens a screen, so each
    // screen loads them in Abrir.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Dois')");
        for (const auto& [conta, tipo, classif] : {std::tuple{1000, 1, "1"},
                                                   {1001, 2, "1.01"},
                                                   {1002, 2, "1.02"},
                                                   {1003, 1, "1.03"},
                                                   {2000, 2, "2"}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES "
                "(2, :pC, :pT, :pClassif, 'Conta')",
                {Variant(conta), Variant(tipo), Variant(classif)});
        // Registers the title 1000 alone. 1001 and 1002 take part through it, while 2000,
        // classified as 2, is refused with VornSRatCenCustoRelGrupo.
        Sql("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (2, 1000)");
        for (const auto& [centro, tipo] : {std::pair{10, 1}, {11, 2}, {12, 2}})
            Sql("INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, "
                "CLASSIFCENTROCUSTO) "
                "VALUES (2, :pC, :pT, :pClassif)",
                {Variant(centro), Variant(tipo), Variant(std::to_string(centro))});
        Sql("INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES (2, 5001, "
            "'M')");
        // Both lines use the same two accounts, so a test can put account 1001 on each and see
        // that their percentages are added up separately.
        for (int seq : {1, 2})
            Sql("INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, "
                "TIPOCODIGOESTAB, "
                "CONTACTBDEB, CONTACTBCRED) VALUES (2, 5001, :pS, 1, 1001, 1002)",
                {Variant(seq)});
        sessao.Selecao().SetParam("CodigoEmpresa", 2);
        // The session takes ownership of the scripted dialogs; the raw pointer is taken before the
        // move so that tests can still queue answers.
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
    }
    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    // Each call opens a new screen and keeps it in telas, so references returned earlier stay
    // usable when a test opens a second one. The cast throws if the class name creates another
    // type.
    TVornDMTabelaLctoProgEspecCentroCusto& Tela() {
        telas.push_back(fw::CriarDMNovo("TVornDMTabelaLctoProgEspecCentroCusto"));
        auto& tela = dynamic_cast<TVornDMTabelaLctoProgEspecCentroCusto&>(*telas.back());
        tela.Abrir();
        return tela;
    }
    // Leaves the row unposted, so the caller decides between Post, an expected refusal and Cancel.
    // Being static, it can also fill a screen that belongs to another session.
    static void Novo(TVornDMTabelaLctoProgEspecCentroCusto& tela, int seq, int conta, int centro,
                     const std::string& percentual) {
        auto& cds = tela.CDS();
        cds.Append();
        cds.FieldByName("CODIGOEMPRESA").SetValue(2);
        cds.FieldByName("CODIGOLCTOPROG").SetValue(5001);
        cds.FieldByName("SEQUENCIA").SetValue(seq);
        cds.FieldByName("CONTACTB").SetValue(Variant(std::int64_t{conta}));
        cds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(std::int64_t{centro}));
        // The text uses a decimal point, as in "40.01", while results are compared in Brazilian
        // format, "40,01". An empty text leaves the field null.
        cds.FieldByName("PERCENTUAL").SetText(percentual);
    }
    // Reads the table and not the dataset, so rows that are posted but not yet saved do not
    // appear. A row reads as "1/1001/11/60,00": line, account, cost centre, percentage.
    Textos Gravados() {
        Textos r;
        auto rs =
            con.ExecuteQuery("SELECT SEQUENCIA, CONTACTB, CODIGOCENTROCUSTO, PERCENTUAL FROM "
                             "TABLCTOCTBPROGESPECCENCUSTO ORDER BY SEQUENCIA, CONTACTB, CODIGOCENTROCUSTO");
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(rs->Valor(i, 0).AsString() + "/" + rs->Valor(i, 1).AsString() + "/" +
                        rs->Valor(i, 2).AsString() + "/" + rs->Valor(i, 3).AsDecimal().ToStringBR(2, false));
        return r;
    }
    // The refusal ends with the percentage still free, so the tests check the computed remainder
    // together with the message.
    static std::string Excedido(const std::string& livre) {
        return std::string(fw::msg::VornSRatCenCustoValConta) + livre;
    }

    // Declaration order matters: the session connects through banco, and telas comes last so that
    // the screens are destroyed while session and database still exist.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    std::vector<fw::PtrDM> telas;
};

TEST_F(LctoProgCentroCustoTest, RowsAreCheckedInOrder) {
    struct Caso {
        int conta, centro;
        std::string percentual;
        std::string campo; // empty: accepted
        std::string_view erro;
    };
    using namespace fw::msg;
    // Each refused row breaks one rule: 3000 is in no chart, 2000 is analytic but outside the
    // group, and 1003 is inside it but a title. The percentages test both ends, 0 and 100.01
    // against 0.01 and 100.
    const Caso casos[] = {
        {3000, 11, "10", "CONTACTB", VornSRatContaCtbInvalida},
        {2000, 11, "10", "CONTACTB", VornSRatCenCustoRelGrupo},
        {1003, 11, "10", "CONTACTB", VornSTipoContaInvalida},
        {1001, 10, "10", "CODIGOCENTROCUSTO", VornSTipoCentroCustoSintetico},
        {1001, 99, "10", "CODIGOCENTROCUSTO", VornSCodigoCentroCustoInvalido},
        {1001, 11, "0", "PERCENTUAL", VornSRatCenCustoValPerc},
        {1001, 11, "100.01", "PERCENTUAL", VornSRatCenCustoValPerc},
        {1001, 11, "0.01", {}, {}},
        {1002, 11, "100", {}, {}},
    };
    auto& tela = Tela();
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.conta) + "/" + std::to_string(c.centro) + " " + c.percentual);
        Novo(tela, 1, c.conta, c.centro, c.percentual);
        if (c.campo.empty()) {
            tela.CDS().Post();
        } else {
            // A refused Post leaves the row open, so Cancel must drop it before the next case
            // appends its own.
            fw::teste::EsperarErroCampo([&] { tela.CDS().Post(); }, c.campo, c.erro);
            tela.CDS().Cancel();
        }
    }
    tela.Salvar();
    EXPECT_EQ(Gravados(), (Textos{"1/1001/11/0,01", "1/1002/11/100,00"}));
}

TEST_F(LctoProgCentroCustoTest, EachLineAccountTakesAtMostAHundred) {
    auto& tela = Tela();
    Novo(tela, 1, 1001, 11, "60");
    tela.CDS().Post();
    tela.Salvar();
    // Saved 60: 40.01 is refused with what is still free, 40 passes.
    Novo(tela, 1, 1001, 12, "40.01");
    fw::teste::EsperarErroCampo([&] { tela.CDS().Post(); }, "PERCENTUAL", Excedido("40,00"));
    // The refused row is still being inserted; it is corrected in place and posted again, making
    // 60 + 40 = 100.
    tela.CDS().FieldByName("PERCENTUAL").SetText("40");
    tela.CDS().Post();
    // The same account on another line has a hundred of its own; rows on screen count before the save.
    Novo(tela, 2, 1001, 11, "100");
    tela.CDS().Post();
    Novo(tela, 2, 1001, 12, "0.01");
    fw::teste::EsperarErroCampo([&] { tela.CDS().Post(); }, "PERCENTUAL", Excedido("0,00"));
    tela.CDS().Cancel();
    tela.Salvar();
    EXPECT_EQ(Gravados(), (Textos{"1/1001/11/60,00", "1/1001/12/40,00", "2/1001/11/100,00"}));
    EXPECT_EQ(tela.TotalConta().ToStringBR(2, false), "100,00");
}

// The old value of the edited row must not count against its new one: beside the other row's 30,
// up to 70 fits. Counting the saved 60 as well would leave 10.
TEST_F(LctoProgCentroCustoTest, EditingARowCountsItOnce) {
    Sql("INSERT INTO TABLCTOCTBPROGESPECCENCUSTO (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, CONTACTB, "
        "CODIGOCENTROCUSTO, PERCENTUAL) VALUES (2, 5001, 1, 1001, 11, 60), (2, 5001, 1, 1001, 12, 30)");
    auto& tela = Tela();
    auto& cds = tela.CDS();
    ASSERT_TRUE(cds.Locate("CODIGOCENTROCUSTO", {Variant(std::int64_t{11})}));
    cds.Edit();
    cds.FieldByName("PERCENTUAL").SetText("70.01");
    fw::teste::EsperarErroCampo([&] { cds.Post(); }, "PERCENTUAL", Excedido("70,00"));
    cds.FieldByName("PERCENTUAL").SetText("70");
    cds.Post();
    tela.Salvar();
    EXPECT_EQ(Gravados(), (Textos{"1/1001/11/70,00", "1/1001/12/30,00"}));
}

// Two sessions split the same line's account: each check passes on its own, the later save is refused
// inside its transaction and writes nothing.
TEST_F(LctoProgCentroCustoTest, TheSaveChecksWhatAnotherSessionSaved) {
    auto& primeira = Tela();
    fw::Sessao outra{banco.Conectar()};
    // Declared after outra, so the second screen is destroyed before the session it was created
    // in.
    fw::PtrDM dono;
    {
        // CriarDMNovo takes no session argument, so this scope makes outra the current one while
        // the second screen is created.
        fw::EscopoSessao escopoOutra{outra};
        outra.Selecao().SetParam("CodigoEmpresa", 2);
        dono = fw::CriarDMNovo("TVornDMTabelaLctoProgEspecCentroCusto");
    }
    auto& segunda = dynamic_cast<TVornDMTabelaLctoProgEspecCentroCusto&>(*dono);
    {
        fw::EscopoSessao escopoOutra{outra};
        segunda.Abrir();
        // 50 passes here because the first screen has not entered its 60 yet.
        Novo(segunda, 1, 1001, 12, "50");
        segunda.CDS().Post();
    }
    Novo(primeira, 1, 1001, 11, "60");
    primeira.CDS().Post();
    primeira.Salvar();
    {
        fw::EscopoSessao escopoOutra{outra};
        // Together the two would hold 110. The refusal reports 100 - 60 = 40,00, so the screen's
        // own pending 50 is not taken off the free amount.
        fw::teste::EsperarErroCampo([&] { segunda.Salvar(); }, "PERCENTUAL", Excedido("40,00"));
    }
    EXPECT_EQ(Gravados(), (Textos{"1/1001/11/60,00"}));
}

TEST_F(LctoProgCentroCustoTest, OpenerValuesPresetTheRowAndTheClosingQuestion) {
    {
        auto& tela = Tela();
        Novo(tela, 1, 1001, 11, "");
        EXPECT_TRUE(tela.CDS().FieldByName("PERCENTUAL").IsNull());
        tela.CDS().Cancel();
        EXPECT_TRUE(tela.PodeFechar());
    }
    auto& tela = Tela();
    // With 100 against 30, the new row is preset with the uncovered part, 70,00.
    tela.SetValorLctoCtb(fw::Decimal(100));
    tela.SetValorLctoGer(fw::Decimal(30));
    tela.CDS().Append();
    EXPECT_EQ(tela.CDS().FieldByName("PERCENTUAL").Value().AsDecimal().ToStringBR(2, false), "70,00");
    // Dropping the preset row leaves the difference open, which is what makes PodeFechar ask.
    tela.CDS().Cancel();
    // The answer is queued under the class and question name before PodeFechar runs; 1 keeps the
    // screen open and 0 lets it close.
    dialogos->Responder("TVornDMTabelaLctoProgEspecCentroCusto.DiferencaAoFechar", 1);
    EXPECT_FALSE(tela.PodeFechar());
    dialogos->Responder("TVornDMTabelaLctoProgEspecCentroCusto.DiferencaAoFechar", 0);
    EXPECT_TRUE(tela.PodeFechar());
}

} // namespace
} // namespace vorn
