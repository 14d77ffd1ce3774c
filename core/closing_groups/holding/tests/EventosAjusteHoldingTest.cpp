// Corporate events with their participants and the group's adjustment entries. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/closing_groups/holding/tests/GrupoHoldingTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw::teste {
namespace {

// Drives the registers by class name, filling fields and saving as a screen would, and reads the
// tables back with plain SQL. The helpers that save a row return an empty string on success and
// the error text on refusal, so a test can state either outcome in one comparison. Events and
// headers must be saved before the participants and lines that carry their keys.
class EventosAjusteHoldingTest : public GrupoHoldingTeste {
protected:
    // Takes the first column of the first row as text, so the query must return at least one row;
    // a COUNT does even on an empty table.
    std::string Valor(const std::string& sql) { return ExecutarSQL(con, sql)->Valor(0, 0).AsString(); }
    static std::string Salvar(TnDMClientDataSet& tela) {
        auto& ds = tela.CDS();
        // Post and save run under one Erro because either may refuse: Post for a row's own checks,
        // the save for what is tested on writing.
        const auto erro = Erro([&] {
            ds.Post();
            tela.Salvar();
        });
        // Drops a refused row, so that the next use of the register does not start inside an
        // unfinished edit. After a failure in the save the dataset may already be out of edit,
        // hence the test.
        if (!erro.empty() && ds.EmEdicao()) ds.Cancel();
        return erro;
    }
    TnDMClientDataSet& Tela(const char* classe) {
        auto& tela = CriarDMComo<TnDMClientDataSet>(classe);
        tela.Abrir();
        return tela;
    }
    std::string Evento(Data data, int grupo, int empresa) {
        auto& tela = Tela("TVornDMEventosSocietarios");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("DATAEVENTO").SetValue(Variant(data));
        ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(grupo));
        ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(empresa));
        return Salvar(tela);
    }
    // Adds a participant to the event of group 3 and company 1 on `data`; the tests save that
    // event first.
    std::string Participante(Data data, int empresa, Decimal percentual) {
        auto& tela = Tela("TVornDMEventosSocietariosEmpPart");
        auto& ds = tela.CDS();
        ds.Append();
        // The fields are set under Erro because a value can be refused on assignment, before any
        // Post. The row is then cancelled and the error returned without trying to save.
        const auto erro = Erro([&] {
            ds.FieldByName("DATAEVENTO").SetValue(Variant(data));
            ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(3));
            ds.FieldByName("CODIGOEMPRESA").SetValue(Variant(1));
            ds.FieldByName("CODIGOEMPRESAPART").SetValue(Variant(empresa));
            ds.FieldByName("PERCENTEMPPARTENVOPE").SetValue(Variant(percentual));
        });
        if (!erro.empty()) {
            ds.Cancel();
            return erro;
        }
        return Salvar(tela);
    }
    // Leaves the chart unset on purpose: the register takes it from the group, which a test below
    // checks.
    std::string Cabecalho(Data competencia, int grupo) {
        auto& tela = Tela("TVornDMLctoAjusteHolding");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("COMPETENCIA").SetValue(Variant(competencia));
        ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(grupo));
        return Salvar(tela);
    }
    // A line under the header (month, group 3, chart 1); `seq` null leaves the number to the register.
    std::string Linha(Data competencia, Variant seq, int grupo = 3, int plano = 1) {
        auto& tela = Tela("TVornDMLctoAjusteHoldingDet");
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("COMPETENCIA").SetValue(Variant(competencia));
        ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(grupo));
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(plano));
        // Null skips the assignment altogether, while a 0 is written to the field; the numbering
        // test uses both.
        if (!seq.IsNull()) ds.FieldByName("SEQ").SetValue(seq);
        // Debit 2 and credit 3 are the same for any chart passed in, so with chart 0 the debit
        // account is not found and the line is refused.
        ds.FieldByName("CODIGOCONTAGRUPOEMPDEB").SetValue(Variant(std::int64_t{2}));
        ds.FieldByName("CODIGOCONTAGRUPOEMPCRE").SetValue(Variant(std::int64_t{3}));
        ds.FieldByName("VALOR").SetValue(Variant(Decimal(250)));
        return Salvar(tela);
    }
    void Excluir(const char* classe, const std::string& campos, const std::vector<Variant>& chave) {
        auto& tela = Tela(classe);
        ASSERT_TRUE(tela.CDS().Locate(campos, chave));
        // The answer is registered before Delete, so it is ready when the confirmation is asked;
        // here 0 accepts the deletion.
        dialogos->Responder(std::string(classe) + ".ConfirmarExclusao", 0);
        tela.CDS().Delete();
        tela.Salvar();
    }
};

TEST_F(EventosAjusteHoldingTest, EmpresasOferecidasSaoOsMembrosNaDataDoEvento) {
    struct Caso {
        Data data;
        int grupo;
        std::vector<Variant> empresas;
        std::string lista;
    };
    // Company 2 is offered on 31 March and no longer on 1 April, so the last day of a membership
    // counts as inside. With no members the value list is a single 0 instead of being empty, while
    // the text list starts with 0 in all four cases.
    const Caso casos[] = {
        // Company 2 ended the day before; company 3 starts on the date, open-ended.
        {Data(2024, 4, 1), 3, {Variant(1), Variant(3)}, "0, 1, 3"},
        {Data(2024, 3, 31), 3, {Variant(1), Variant(2)}, "0, 1, 2"},
        // No member on the date: nothing offered.
        {Data(2023, 12, 31), 3, {Variant(0)}, "0"},
        {Data(2024, 4, 1), 4, {Variant(0)}, "0"},
    };
    auto& evento = Tela("TVornDMEventosSocietarios");
    auto& participante = Tela("TVornDMEventosSocietariosEmpPart");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.data.ToISO() + " grupo " + std::to_string(c.grupo));
        // The row is filled just far enough to ask for the companies and then cancelled, so
        // nothing is saved and the cases do not affect one another.
        evento.CDS().Append();
        evento.CDS().FieldByName("DATAEVENTO").SetValue(Variant(c.data));
        evento.CDS().FieldByName("CODIGORELACAOEMP").SetValue(Variant(c.grupo));
        EXPECT_EQ(evento.ValoresConsultaCampo("CODIGOEMPRESA"), c.empresas);
        EXPECT_EQ(evento.GetRttiProperty("ListaEmpresaGrupoEmpresarial").AsString(), c.lista);
        evento.CDS().Cancel();
        participante.CDS().Append();
        participante.CDS().FieldByName("DATAEVENTO").SetValue(Variant(c.data));
        participante.CDS().FieldByName("CODIGORELACAOEMP").SetValue(Variant(c.grupo));
        // The participant's register must offer the same companies as the event's for the same
        // date and group.
        EXPECT_EQ(participante.ValoresConsultaCampo("CODIGOEMPRESAPART"), c.empresas);
        participante.CDS().Cancel();
    }
}

TEST_F(EventosAjusteHoldingTest, PercentualDoParticipanteAteCem) {
    ASSERT_EQ(Evento(Data(2024, 5, 10), 3, 1), "");
    struct Caso {
        int empresa;
        const char* percentual;
        bool aceito;
    };
    // Both limits are accepted and the values 0.0001 beyond them are refused. A different company
    // in each case keeps a repeated key from being the cause of a refusal.
    const Caso casos[] = {{1, "100", true}, {2, "100.0001", false}, {3, "0", true}, {4, "-0.0001", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.percentual);
        const auto erro = Participante(Data(2024, 5, 10), c.empresa, Decimal::Parse(c.percentual));
        EXPECT_EQ(erro.empty(), c.aceito) << erro;
        if (!c.aceito) {
            // Checks the reason as well, since a refusal for something other than the range would
            // also give a non-empty error.
            EXPECT_NE(erro.find("deve estar entre 0 e 100"), std::string::npos) << erro;
        }
    }
    // Companies 1 and 3 were accepted, which makes two rows.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM EVENTOSSOCIETARIOSEMPPART"), "2");
    // The helper does not set this field, so the 1 was filled in on the way to the table.
    EXPECT_EQ(Valor("SELECT CONDICAOEMPRESA FROM EVENTOSSOCIETARIOSEMPPART WHERE CODIGOEMPRESAPART = 1"),
              "1");
}

TEST_F(EventosAjusteHoldingTest, EventoLevaSeusParticipantesAoSerExcluido) {
    ASSERT_EQ(Evento(Data(2024, 5, 10), 3, 1), "");
    // A second event of the same group and company, one month later, shows that the deletion takes
    // one event and not all that share its group and company.
    ASSERT_EQ(Evento(Data(2024, 6, 10), 3, 1), "");
    ASSERT_EQ(Participante(Data(2024, 5, 10), 3, Decimal(60)), "");
    // The key of a saved event does not change, so its participants are never left behind.
    auto& tela = Tela("TVornDMEventosSocietarios");
    ASSERT_TRUE(tela.CDS().Locate("DATAEVENTO", {Variant(Data(2024, 5, 10))}));
    tela.CDS().Edit();
    // The refusal comes on assignment, so no Post is needed to see it.
    EXPECT_NE(Erro([&] { tela.CDS().FieldByName("DATAEVENTO").SetValue(Variant(Data(2024, 5, 11))); }), "");
    tela.CDS().Cancel();

    Excluir("TVornDMEventosSocietarios", "DATAEVENTO", {Variant(Data(2024, 5, 10))});
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM EVENTOSSOCIETARIOSEMPPART"), "0");
    // The June event is the one left; the participant counted above belonged to May.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM EVENTOSSOCIETARIOS"), "1");
}

TEST_F(EventosAjusteHoldingTest, GrupoComEventoNaoEExcluido) {
    ASSERT_EQ(Evento(Data(2024, 5, 10), 3, 1), "");
    auto& tela = Tela("TVornDMRelacaoEmpConsolidadas");
    ASSERT_TRUE(tela.CDS().Locate("CODIGORELACAOEMP", {Variant(3)}));
    // The deletion is confirmed, so the error below comes from the event that uses the group and
    // not from a declined dialog.
    dialogos->Responder("TVornDMRelacaoEmpConsolidadas.ConfirmarExclusao", 0);
    const auto erro = Erro([&] {
        tela.CDS().Delete();
        tela.Salvar();
    });
    EXPECT_NE(erro.find("eventos societários"), std::string::npos) << erro;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM RELACAOEMPCONSOLIDADAS WHERE CODIGORELACAOEMP = 3"), "1");
}

TEST_F(EventosAjusteHoldingTest, CabecalhoTomaOPlanoDoGrupoEMantemChave) {
    ASSERT_EQ(Cabecalho(Data(2024, 5, 1), 3), "");
    ASSERT_EQ(Cabecalho(Data(2024, 5, 1), 4), "");
    // Cabecalho never set a chart, so this 1 was taken from group 3.
    EXPECT_EQ(Valor("SELECT CODIGOPLANOGRUPOEMP FROM LCTOAJUSTEHOLDING WHERE CODIGORELACAOEMP = 3"), "1");
    // A group without a chart gives chart 0.
    EXPECT_EQ(Valor("SELECT CODIGOPLANOGRUPOEMP FROM LCTOAJUSTEHOLDING WHERE CODIGORELACAOEMP = 4"), "0");
    // The group and month of a saved header do not change, so its lines are never left behind.
    ASSERT_EQ(Linha(Data(2024, 5, 1), Variant()), "");
    auto& tela = Tela("TVornDMLctoAjusteHolding");
    ASSERT_TRUE(tela.CDS().Locate("CODIGORELACAOEMP", {Variant(3)}));
    tela.CDS().Edit();
    // Group and month are tried one after the other within the same edit, and both are refused as
    // soon as they are assigned.
    EXPECT_NE(Erro([&] { tela.CDS().FieldByName("CODIGORELACAOEMP").SetValue(Variant(4)); }), "");
    EXPECT_NE(Erro([&] { tela.CDS().FieldByName("COMPETENCIA").SetValue(Variant(Data(2024, 7, 1))); }), "");
    tela.CDS().Cancel();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LCTOAJUSTEHOLDINGDET WHERE CODIGORELACAOEMP = 3"), "1");
}

TEST_F(EventosAjusteHoldingTest, LinhasNumeradasPorCabecalho) {
    // The second header shares the group but not the month, the third the month but not the group,
    // so numbering by just one of the two would show up.
    ASSERT_EQ(Cabecalho(Data(2024, 5, 1), 3), "");
    ASSERT_EQ(Cabecalho(Data(2024, 6, 1), 3), "");
    ASSERT_EQ(Cabecalho(Data(2024, 5, 1), 4), "");
    struct Caso {
        Data competencia;
        Variant seq;
        int grupo;
        int plano;
        std::string erro;
    };
    // A group without a chart has no group accounts: its line's accounts are not in any chart.
    const Caso casos[] = {
        {Data(2024, 5, 1), Variant(), 3, 1, ""},
        {Data(2024, 5, 1), Variant(), 3, 1, ""},
        {Data(2024, 6, 1), Variant(), 3, 1, ""},
        {Data(2024, 5, 1), Variant(), 4, 0, "CODIGOCONTAGRUPOEMPDEB: Debite não cadastrado(a): 2"},
        {Data(2024, 5, 1), Variant(7), 3, 1, ""},
        {Data(2024, 5, 1), Variant(0), 3, 1, ""},
    };
    // The cases depend on their order. For group 3 in May the two null numbers give 1 and 2, the
    // explicit 7 is kept, and the 0 is replaced by 8: one past the highest number, not the free 3.
    // June starts again at 1.
    for (const auto& c : casos)
        ASSERT_EQ(Linha(c.competencia, c.seq, c.grupo, c.plano), c.erro);
    auto numeros = [&](const char* condicao) {
        std::string texto;
        auto rs = ExecutarSQL(con, std::string("SELECT SEQ FROM LCTOAJUSTEHOLDINGDET WHERE ") + condicao +
                                       " ORDER BY SEQ");
        // Joins the numbers with a space after each, which is why the expected texts end in one.
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            texto += rs->Valor(i, 0).AsString() + " ";
        return texto;
    };
    EXPECT_EQ(numeros("COMPETENCIA = '2024-05-01' AND CODIGORELACAOEMP = 3"), "1 2 7 8 ");
    EXPECT_EQ(numeros("COMPETENCIA = '2024-06-01'"), "1 ");
    // The refused line of group 4 left no row behind.
    EXPECT_EQ(numeros("CODIGORELACAOEMP = 4"), "");

    // The lines go with their header.
    Excluir("TVornDMLctoAjusteHolding", "COMPETENCIA;CODIGORELACAOEMP",
            {Variant(Data(2024, 5, 1)), Variant(3)});
    // Five lines were saved; the four of May and group 3 go with their header, and the June line
    // remains.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LCTOAJUSTEHOLDINGDET"), "1");
}

} // namespace
} // namespace fw::teste
