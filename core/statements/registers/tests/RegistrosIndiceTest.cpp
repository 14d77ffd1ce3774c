// The ratio registers on both levels: the standard interval, the company's own codes above it, copies
// deactivated instead of deleted, a standard ratio's delete reaching its company copies, and line moves.

#include "core/statements/registers/RegistrosPadraoEmpresa.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::EsperarErroCampo;

// Standard chart 1 owns codes [1, 500] and has ratio 7 with two lines; companies 1 and 2 follow it, company
// 3 follows none. Companies 1 and 2 hold a copy of 7 (active in 1, deactivated in 2) and their own 501.
class RegistrosIndiceTest : public ::testing::Test {
protected:
    // Prepares the three company situations the tests compare. The data goes straight in by SQL,
    // so none of the screen rules under test take part in creating it.
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        // The raw pointer is taken before the move because the session owns the dialogs
        // afterwards. The tests use it to script answers and to count the questions asked.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (1, 'P', "
            "1, 500)");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 1), (2, 1), (3, NULL)");
        Sql("INSERT INTO PLPADINDICE (CODIGOPADRAO, CODIGOINDICE, DESCRINDICE, TIPORESULTADO, NUMERODECIMAL) "
            "VALUES "
            "(1, 7, 'Liquidez', 1, 2)");
        // The two lines use different accounts, 10 and 20, so that a test can tell which one
        // stands at a position after a move.
        Sql("INSERT INTO PLPADINDICESEQ (CODIGOPADRAO, CODIGOINDICE, SEQ, TIPOINDICE, CONTACTB, TIPOSALDO, "
            "OPERACAO) VALUES (1, 7, 1, 2, 10, 5, 1), (1, 7, 2, 1, 20, 5, 1)");
        // ORIGEMDADO of ratio 7 becomes 1 in company 1 and 0 in company 2, while 501 is 2 in both.
        // Having the same codes in two companies reveals a delete that forgets to filter by
        // company.
        for (int empresa : {1, 2}) {
            Sql(fmt::format(
                "INSERT INTO PLESPINDICE (CODIGOEMPRESA, CODIGOINDICE, DESCRINDICE, TIPORESULTADO, "
                "NUMERODECIMAL, ORIGEMDADO) VALUES ({}, 7, 'Liquidez', 1, 2, {}), ({}, 501, 'Próprio', "
                "1, 2, 2)",
                empresa, empresa == 1 ? 1 : 0, empresa));
            Sql(fmt::format(
                "INSERT INTO PLESPINDICESEQ (CODIGOEMPRESA, CODIGOINDICE, SEQ, TIPOINDICE, CONTACTB, "
                "TIPOSALDO, OPERACAO) VALUES ({0}, 7, 1, 2, 10, 5, 1), ({0}, 501, 1, 2, 10, 5, 1)",
                empresa));
        }
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // Reads the first column of the first row, so it serves for a single stored value as well as
    // for a COUNT. A query for a value has to match a row.
    int Contar(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt(); }

    // The company must be selected before the screen is created and opened, since company
    // registers work on the selected one. The company number is also the instance tag, which keeps
    // the screen of company 3 apart from that of company 1 within the same test. The framework
    // holds the instance; the test gets a reference.
    template <class T> T& Tela(const char* classe, int empresa = 1) {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        auto& dm = fw::CriarDMComo<T>(classe, nullptr, std::to_string(empresa));
        dm.Abrir();
        return dm;
    }

    // The order of these members matters: the session needs the connected database, the scope
    // needs the session, and con refers to the session's connection. They are destroyed in
    // reverse, so the database goes last.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(RegistrosIndiceTest, PadraoDentroDoIntervaloComAsPontas) {
    auto& dm = Tela<TVornDMRegistroPadrao>("TVornDMPlPadIndice");
    auto& ds = dm.CDS();
    // Both ends of the interval [1, 500] belong to it: 1 and 500 are accepted, and 501 is the
    // first code refused.
    for (const int codigo : {1, 500, 501}) {
        SCOPED_TRACE(codigo);
        ds.Insert();
        ds.FieldByName("CODIGOPADRAO").SetValue(Variant(1));
        ds.FieldByName("CODIGOINDICE").SetValue(Variant(codigo));
        ds.FieldByName("DESCRINDICE").SetValue(Variant("Índice"));
        if (codigo == 501) {
            EsperarErroCampo(
                [&] { ds.Post(); }, "CODIGOINDICE",
                "O código do índice padrão deve estar dentro do intervalo de códigos do plano padrão!");
            // The refused row is still being inserted, so it is dropped here to keep it out of the
            // save that follows.
            ds.Cancel();
        } else {
            ds.Post();
        }
    }
    dm.Salvar();
    // Ratio 7 from the setup plus the new 1 and 500 make three.
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLPADINDICE"), 3);
}

TEST_F(RegistrosIndiceTest, EmpresaPropoeCodigoAcimaDoIntervaloENaoCriaCopias) {
    auto& dm = Tela<TVornDMRegistroEspecifico>("TVornDMPlEspIndice");
    auto& ds = dm.CDS();
    ds.Insert();
    // The company already has 501 above the interval that ends at 500, so the next free code is
    // 502. Its copy with code 7 plays no part in the count.
    EXPECT_EQ(ds.FieldByName("CODIGOINDICE").AsInteger(), 502);
    EXPECT_EQ(ds.FieldByName("ORIGEMDADO").AsInteger(), 2);
    ds.FieldByName("DESCRINDICE").SetValue(Variant("Endividamento"));
    ds.Post();
    dm.Salvar();
    ds.Insert();
    // Code 8 lies inside [1, 500] and the company has no such ratio, so typing it would amount to
    // creating a copy by hand, which the register refuses.
    ds.FieldByName("CODIGOINDICE").SetValue(Variant(8));
    ds.FieldByName("DESCRINDICE").SetValue(Variant("Cópia"));
    EsperarErroCampo(
        [&] { ds.Post(); }, "CODIGOINDICE",
        "O código de um índice específico deve ficar acima do intervalo de códigos do plano padrão da "
        "empresa!");
    ds.Cancel();
    // An existing copy set back to standard must exist in the chart.
    ASSERT_TRUE(ds.Locate("CODIGOINDICE", {Variant(501)}));
    ds.Edit();
    // 501 is above the interval, so the range check answers before the question of whether the
    // ratio exists in the chart arises.
    ds.FieldByName("ORIGEMDADO").SetValue(Variant(1));
    EsperarErroCampo([&] { ds.Post(); }, "CODIGOINDICE",
                     "O código do índice padrão está fora do intervalo de códigos do plano padrão!");
    ds.Cancel();

    // Without a standard chart: every new ratio is the company's own and none may be standard.
    auto& outra = Tela<TVornDMRegistroEspecifico>("TVornDMPlEspIndice", 3);
    auto& ds3 = outra.CDS();
    ds3.Insert();
    // Company 3 has neither a chart nor ratios, so numbering starts at 1 instead of above an
    // interval.
    EXPECT_EQ(ds3.FieldByName("CODIGOINDICE").AsInteger(), 1);
    ds3.FieldByName("DESCRINDICE").SetValue(Variant("Giro"));
    // The error falls on the situation and not on the code, because without a chart no code could
    // make the ratio a standard one.
    ds3.FieldByName("ORIGEMDADO").SetValue(Variant(1));
    EsperarErroCampo([&] { ds3.Post(); }, "ORIGEMDADO",
                     "A empresa não utiliza plano padrão: o índice não pode ser um Índice Padrão!");
    ds3.Cancel();
}

TEST_F(RegistrosIndiceTest, IntervaloAcimaDosCodigosDaEmpresaAvisa) {
    // The first own code would now be 40001, which is beyond what a company ratio may have. The
    // update needs no condition because the setup creates a single chart.
    Sql("UPDATE CFGPLANOPADRAO SET CONTAFINAL = 40000");
    // The answer has to be scripted before Insert, which is what raises the notice. Its key starts
    // with the table name, unlike the delete confirmations, which start with the class name.
    dialogos->Responder("PLESPINDICE.IntervaloPadraoGrande", 0);
    auto& dm = Tela<TVornDMRegistroEspecifico>("TVornDMPlEspIndice");
    dm.CDS().Insert();
    // With no code to offer, the field stays null and the user is told once; the insert itself
    // still goes ahead.
    EXPECT_TRUE(dm.CDS().FieldByName("CODIGOINDICE").IsNull());
    ASSERT_EQ(dialogos->Feitas().size(), 1U);
    dm.CDS().Cancel();
}

TEST_F(RegistrosIndiceTest, CopiaDesativadaEmVezDeExcluidaEPropriaExcluidaComLinhas) {
    auto& dm = Tela<TVornDMRegistroEspecifico>("TVornDMPlEspIndice");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOINDICE", {Variant(7)}));
    dialogos->Responder("TVornDMPlEspIndice.ConfirmarExclusao", 0);
    try {
        // Delete is expected to throw even though it has done something: the copy has been
        // switched to deactivated, and the exception carries that news. Reaching the next line
        // means no error came.
        ds.Delete();
        ADD_FAILURE() << "sem erro";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O índice pertence ao plano padrão: ele foi desativado em vez de excluído.");
    }
    // The change of situation is still pending in the dataset after the exception, so it takes a
    // save to bring the stored value from 1 to 0.
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT ORIGEMDADO FROM PLESPINDICE WHERE CODIGOEMPRESA = 1 AND CODIGOINDICE = 7"), 0);
    ASSERT_TRUE(ds.Locate("CODIGOINDICE", {Variant(501)}));
    dialogos->Responder("TVornDMPlEspIndice.ConfirmarExclusao", 0);
    ds.Delete();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPINDICE WHERE CODIGOEMPRESA = 1 AND CODIGOINDICE = 501"), 0);
    // Deleting an own ratio takes its lines too. Company 2 has a line under the same code 501, and
    // its survival in the next check shows the delete was limited to company 1.
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPINDICESEQ WHERE CODIGOEMPRESA = 1 AND CODIGOINDICE = 501"),
              0);
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPINDICESEQ WHERE CODIGOEMPRESA = 2 AND CODIGOINDICE = 501"),
              1);
}

TEST_F(RegistrosIndiceTest, ExcluirPadraoLevaCopiasDasEmpresasELinhas) {
    // Company 3 follows no chart and gets an own ratio that happens to share code 7. It separates
    // deleting by code alone from deleting the copies that belong to the chart.
    Sql("INSERT INTO PLESPINDICE (CODIGOEMPRESA, CODIGOINDICE, DESCRINDICE, TIPORESULTADO, NUMERODECIMAL, "
        "ORIGEMDADO) VALUES (3, 7, 'Próprio da 3', 1, 2, 2)");
    auto& dm = Tela<TVornDMRegistroPadrao>("TVornDMPlPadIndice");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOPADRAO;CODIGOINDICE", {Variant(1), Variant(7)}));
    dialogos->Responder("TVornDMPlPadIndice.ConfirmarExclusao", 0);
    ds.Delete();
    dm.Salvar();
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLPADINDICESEQ WHERE CODIGOINDICE = 7"), 0);
    // There were three rows with code 7: the active copy of company 1, the deactivated copy of
    // company 2 and the own ratio of company 3. Both copies go, whatever their situation.
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPINDICE WHERE CODIGOINDICE = 7"), 1)
        << "só o próprio da empresa 3";
    // The own ratio of company 3 was inserted without lines, so zero is right here even though the
    // ratio itself remains.
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPINDICESEQ WHERE CODIGOINDICE = 7"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPINDICE WHERE CODIGOINDICE = 501"), 2);
}

TEST_F(RegistrosIndiceTest, LinhasMovemDentroDoIndice) {
    auto& dm = Tela<TVornDMRegistroSeq>("TVornDMPlPadIndiceSeq");
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("CODIGOINDICE;SEQ", {Variant(7), Variant(2)}));
    // The move runs through the action, as the user would trigger it. The query right after it
    // reads the table without a call to Salvar, so the move has to write the new order itself.
    EXPECT_TRUE(dm.Acoes().ExecutarAction("nActMoverRegAcima"));
    EXPECT_EQ(Contar("SELECT CONTACTB FROM PLPADINDICESEQ WHERE CODIGOINDICE = 7 AND SEQ = 1"), 20);
    // The cursor follows the moved line, which went from position 2 to 1, so a second move would
    // act on the same line.
    EXPECT_EQ(ds.FieldByName("SEQ").AsInteger(), 1);
    // A line already at the top reports false instead of raising an error.
    EXPECT_FALSE(dm.MoverAcima());
    // A row with an unsaved edit cannot be moved: the attempt throws, and the edit is cancelled
    // afterwards to leave the dataset at rest.
    ds.Edit();
    ds.FieldByName("OPERACAO").SetValue(Variant(2));
    EXPECT_THROW(dm.MoverAbaixo(), fw::ENError);
    ds.Cancel();
}

} // namespace
} // namespace vorn
