// Elimination values of a business group and the member-company lookups. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "core/closing_groups/holding/tests/GrupoHoldingTeste.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/FiltroTela.h"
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

// Saves owner and counterpart rows through the registers' own data modules, so the tests meet the
// rules of those modules and not bare inserts. A counterpart names its owner row by SEQUENCIA, so
// each test saves the owner first. Group 3 is the default because its plan resolves to 1, the plan
// that Contraparte writes.
class ValorEliminacaoGrupoTest : public GrupoHoldingTeste {
protected:
    // An owner row of group 3 saved through the register; the refusal, empty when saved.
    std::string Detentora(Data competencia, int empresa, std::int64_t conta, int grupo = 3) {
        // CODIGOPLANOGRUPOEMP is deliberately left unset: the module derives it from the group,
        // which a later query on the saved row confirms.
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMValorEliminadoEmpDetentora");
        tela.Abrir();
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("COMPETENCIA").SetValue(Variant(competencia));
        ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(grupo));
        ds.FieldByName("EMPRESADETENTORA").SetValue(Variant(empresa));
        ds.FieldByName("CONTADETENTORA").SetValue(Variant(conta));
        // Post and Salvar share one Erro call because the refusal may come from either step, and
        // the caller only needs its text.
        const auto erro = Erro([&] {
            ds.Post();
            tela.Salvar();
        });
        // A refused row is dropped, so it does not stay pending in the dataset.
        if (!erro.empty()) ds.Cancel();
        return erro;
    }
    // Adds a counterpart of 1500 to the owner row numbered by sequencia and returns the refusal,
    // or an empty text when saved. The plan is given here by hand, unlike in Detentora.
    std::string Contraparte(int sequencia, int empresa, std::int64_t conta) {
        auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMValorEliminadoEmpContraparte");
        tela.Abrir();
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("SEQUENCIA").SetValue(Variant(sequencia));
        ds.FieldByName("CODIGOPLANOGRUPOEMP").SetValue(Variant(1));
        ds.FieldByName("EMPRESACONTRAPARTE").SetValue(Variant(empresa));
        ds.FieldByName("CONTACONTRAPARTE").SetValue(Variant(conta));
        ds.FieldByName("VALORELIMINADO").SetValue(Variant(Decimal(1500)));
        const auto erro = Erro([&] {
            ds.Post();
            tela.Salvar();
        });
        if (!erro.empty()) ds.Cancel();
        return erro;
    }
    // The lookup's companies for a filter built as the web client's is: "codigo:nome" each.
    std::vector<std::string> Empresas(const char* classe,
                                      const std::vector<std::pair<const char*, Variant>>& termos) {
        auto& tela = CriarDMComo<TnDMClientDataSet>(classe);
        FiltroTela filtro;
        // Each term becomes an equality whose value travels in filtro.valores, apart from the
        // condition text. That is the shape the lookup accepts, as FiltroForaDaListaRecusado shows
        // from the other side.
        for (const auto& [campo, valor] : termos)
            AdicionarCondicao(sessao, tela, filtro, CampoDaTela(tela, campo), OperadorFiltro::Igual, valor);
        tela.LerPagina(filtro.texto, filtro.valores, {}, 0, 50);
        std::vector<std::string> empresas;
        auto& ds = tela.CDS();
        // The second half of each entry is the group code, not a name: "2:3" is company 2 as a
        // member of group 3.
        for (ds.First(); !ds.Eof(); ds.Next())
            empresas.push_back(ds.FieldByName("CODIGOEMPRESA").AsString() + ":" +
                               ds.FieldByName("CODIGORELACAOEMP").AsString());
        return empresas;
    }
    // Reads the first column of the first row, so it suits queries that yield a single value, such
    // as a COUNT(*) or a lookup by SEQUENCIA.
    std::string Valor(const std::string& sql) { return ExecutarSQL(con, sql)->Valor(0, 0).AsString(); }
};

// Account 1 is refused on both sides while accounts 2 and 3 pass. The prefix of the refusal names
// the field at fault, so the same sentence is told apart as CONTADETENTORA or CONTACONTRAPARTE.
TEST_F(ValorEliminacaoGrupoTest, DetentoraEContraparteSoEmContasAnaliticas) {
    const std::string analitica = "É permitido informar apenas contas do tipo analítica!";
    EXPECT_EQ(Detentora(Data(2024, 2, 1), 1, 1), "CONTADETENTORA: " + analitica);
    EXPECT_EQ(Detentora(Data(2024, 2, 1), 1, 2), "");
    EXPECT_EQ(Contraparte(1, 2, 1), "CONTACONTRAPARTE: " + analitica);
    EXPECT_EQ(Contraparte(1, 2, 3), "");
    // The saved owner is number 1 although a refused attempt came before it, so the refusal used
    // up no number.
    EXPECT_EQ(Valor("SELECT CODIGOPLANOGRUPOEMP FROM VALORELIMINADOEMPDETENTORA WHERE SEQUENCIA = 1"), "1");
    EXPECT_EQ(Valor("SELECT VALORELIMINADO FROM VALORELIMINADOEMPCONTRAPARTE WHERE SEQUENCIA = 1"),
              "1500.00");
}

// A company and account already used as a counterpart in a month cannot become an owner in that
// same month. The setup makes company 2 with account 3 a counterpart of owner row 1 in February
// 2024.
TEST_F(ValorEliminacaoGrupoTest, DetentoraJaContraparteNoMesRecusada) {
    ASSERT_EQ(Detentora(Data(2024, 2, 1), 1, 2), "");
    ASSERT_EQ(Contraparte(1, 2, 3), "");
    struct Caso {
        Data competencia;
        int empresa;
        std::int64_t conta;
        std::string erro;
    };
    // The first and last cases fail on the same field with different texts: one clashes with the
    // counterpart, the other repeats the owner row saved in the setup.
    const Caso casos[] = {
        {Data(2024, 2, 1), 2, 3,
         "EMPRESADETENTORA: Já existe um valor de eliminação cadastrado para esta empresa e conta contábil "
         "informada!"},
        {Data(2024, 3, 1), 2, 3, ""}, // another month
        {Data(2024, 2, 1), 1, 2,
         "EMPRESADETENTORA: Já existe um lançamento com mesma Competência, Grupo Empresarial, Empresa e "
         "Conta!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.competencia.ToISO());
        EXPECT_EQ(Detentora(c.competencia, c.empresa, c.conta), c.erro);
    }
    // Two rows: the February one from the setup and the March one from the middle case. The two
    // refusals added nothing.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM VALORELIMINADOEMPDETENTORA"), "2");
    // Deleting an owner row takes its counterparts with it.
    auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMValorEliminadoEmpDetentora");
    tela.Abrir();
    ASSERT_TRUE(tela.CDS().Locate("SEQUENCIA", {Variant(1)}));
    // The answer is queued before Delete, because the confirmation is asked while the row is being
    // deleted. Answer 0 is the one that lets the deletion go on.
    dialogos->Responder("TVornDMValorEliminadoEmpDetentora.ConfirmarExclusao", 0);
    tela.CDS().Delete();
    tela.Salvar();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM VALORELIMINADOEMPCONTRAPARTE WHERE SEQUENCIA = 1"), "0");
}

// The plan follows the group as soon as the field is assigned, before any Post. Going from group 3
// (plan 1) to group 4 (plan 0) proves that the earlier plan does not linger; group 9 gives 0 as
// well.
TEST_F(ValorEliminacaoGrupoTest, PlanoDoGrupoRecalculado) {
    auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDMValorEliminadoEmpDetentora");
    tela.Abrir();
    auto& ds = tela.CDS();
    ds.Append();
    ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(3));
    EXPECT_EQ(ds.FieldByName("CODIGOPLANOGRUPOEMP").AsString(), "1");
    ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(4));
    EXPECT_EQ(ds.FieldByName("CODIGOPLANOGRUPOEMP").AsString(), "0");
    ds.FieldByName("CODIGORELACAOEMP").SetValue(Variant(9));
    EXPECT_EQ(ds.FieldByName("CODIGOPLANOGRUPOEMP").AsString(), "0");
    // The row exists only to trigger the recalculation and is never saved.
    ds.Cancel();
}

// Membership depends on the month: group 3 holds companies 1 and 2 in March 2024, but 1 and 3 in
// April.
TEST_F(ValorEliminacaoGrupoTest, ConsultaDeEmpresasDoGrupoNoMes) {
    const char* detentora = "TVornDCEmpresaDetentoraFiltroDinamico";
    EXPECT_EQ(
        Empresas(detentora, {{"CODIGORELACAOEMP", Variant(3)}, {"COMPETENCIA", Variant(Data(2024, 3, 1))}}),
        (std::vector<std::string>{"1:3", "2:3"}));
    EXPECT_EQ(
        Empresas(detentora, {{"CODIGORELACAOEMP", Variant(3)}, {"COMPETENCIA", Variant(Data(2024, 4, 1))}}),
        (std::vector<std::string>{"1:3", "3:3"}));
    // A group without members in the month offers none; a group without a month offers every company.
    EXPECT_TRUE(
        Empresas(detentora, {{"CODIGORELACAOEMP", Variant(4)}, {"COMPETENCIA", Variant(Data(2024, 4, 1))}})
            .empty());
    EXPECT_EQ(Empresas(detentora, {{"CODIGORELACAOEMP", Variant(3)}}).size(), 4u);
    // The company's name narrows the members further.
    EXPECT_EQ(Empresas(detentora, {{"CODIGORELACAOEMP", Variant(3)},
                                   {"COMPETENCIA", Variant(Data(2024, 3, 1))},
                                   {"NOMEEMPRESA", Variant("Beta")}}),
              (std::vector<std::string>{"2:3"}));

    // The counterpart lookup is given only a SEQUENCIA, so group and month must come from the
    // owner row. This one is in April, hence companies 1 and 3; number 7 has no owner row and
    // yields nothing.
    ASSERT_EQ(Detentora(Data(2024, 4, 1), 1, 2), "");
    const char* contraparte = "TVornDCEmpresaContraparteFiltroDinamico";
    EXPECT_EQ(Empresas(contraparte, {{"SEQUENCIA", Variant(1)}}), (std::vector<std::string>{"1:3", "3:3"}));
    EXPECT_TRUE(Empresas(contraparte, {{"SEQUENCIA", Variant(7)}}).empty());
}

TEST_F(ValorEliminacaoGrupoTest, FiltroForaDaListaRecusado) {
    auto& tela = CriarDMComo<TnDMClientDataSet>("TVornDCEmpresaDetentoraFiltroDinamico");
    const std::string recusa = "-: Filtro não permitido na consulta de empresas";
    struct Caso {
        std::string texto;
        std::vector<Variant> valores;
    };
    // Each text breaks the accepted form in its own way: a literal with an OR, an OR after a
    // proper parameter, a column that is not offered, a subquery, and a placeholder without a
    // value. All must end in the same refusal, whose dash stands where other refusals name a
    // field.
    const Caso casos[] = {
        {"T_T.CODIGORELACAOEMP = 3 OR 1 = 1", {}},
        {"T_T.CODIGOEMPRESA = :p0 OR 1 = 1", {Variant(1)}},
        {"T_T.DATAENCERATIV = :p0", {Variant(Data(2024, 1, 1))}},
        {"T_T.CODIGOEMPRESA = (SELECT 1)", {}},
        {"T_T.CODIGORELACAOEMP = :p0", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Erro([&] { tela.LerPagina(c.texto, c.valores, {}, 0, 50); }), recusa);
    }
}

} // namespace
} // namespace fw::teste
