// The entry type correction over a real database (SQLite and, with VORN_TEST_DB, PostgreSQL): the listed
// entries, "Alterar Todos" keeping the rows changed by hand, a save that writes only the changed rows and
// reloads, a save with nothing pending, and the IFRS option date. The stored balances (kept per type) equal
// a rebuild after each save.

#include "core/entry_utilities/bulk_changes/VornDPCorrigirTipoLcto_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vorn {
namespace {

// Drives the entry type correction module against a seeded database and compares two views of the
// same entries. Abrir runs the module with filter texts, Linhas reads its grid, and Tipos reads
// the stored table, so a change that is only pending shows in the first and not in the second.
// Answers to dialogs are scripted through dialogos_ and have to be queued before the call that
// asks. The reference Abrir returns belongs to the module in dm_, which the next Abrir replaces.
class CorrigirTipoLctoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The books of 2024: the entries' rules read the company's fiscal year.
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-01-01', '2024-12-31')");
        // The raw pointer is taken before the move, because the session owns the dialogs from then
        // on and the tests still need to queue answers.
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        // March entries 1..4 of company 1 (4 of type LS, 3 of establishment 2); 5 in April; company 2's 1.
        con.ExecuteDirect(
            "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Comércio Andrade Ltda'), "
            "(2, 'Andrade Serviços Ltda')");
        // Each value is the key times ten, so entries 2 and 3 are worth 20 and 30, which the value
        // filter test counts on. Company 2 repeats key 1 on the same date: a query or an update
        // that forgot the company would show up in Linhas or Tipos.
        for (const auto& [empresa, chave, data, estab, tipo] :
             std::vector<std::tuple<int, int, const char*, int, const char*>>{{1, 1, "2024-03-05", 1, "LN"},
                                                                              {1, 2, "2024-03-06", 1, "LN"},
                                                                              {1, 3, "2024-03-07", 2, "LN"},
                                                                              {1, 4, "2024-03-08", 1, "LS"},
                                                                              {1, 5, "2024-04-05", 1, "LN"},
                                                                              {2, 1, "2024-03-05", 1, "LN"}})
            con.ExecuteDirect(
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
                "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO) VALUES (:e, :k, :s, :d, 10, 20, :v, :t)",
                {empresa, chave, estab, fw::Data::Parse(data), fw::Decimal(chave * 10), tipo});
    }
    TVornDPCorrigirTipoLcto& Abrir(std::vector<std::pair<std::string, std::string>> extras = {}) {
        dm_ = fw::CriarDMNovo("TVornDPCorrigirTipoLcto");
        auto& p = dynamic_cast<TVornDPCorrigirTipoLcto&>(*dm_);
        std::vector<std::pair<std::string, std::string>> textos{
            {"pCodigoEmpresa", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}};
        // The extras go after the defaults, so a text such as pDataFinal can appear twice; the
        // IFRS date test depends on the later one counting.
        textos.insert(textos.end(), extras.begin(), extras.end());
        p.AplicarTextos(textos);
        p.Executar();
        return p;
    }
    // The grid as "key type changed".
    static std::vector<std::string> Linhas(TVornDPCorrigirTipoLcto& p) {
        // Reading moves the grid's own cursor and leaves it past the last row, so code that needs
        // a given row has to position the grid again, as Editar does.
        std::vector<std::string> r;
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            r.push_back(fmt::format("{} {} {}", g.FieldByName("ChaveLctoCTB").AsInt64(),
                                    g.FieldByName("TipoLancamento").AsString(),
                                    g.FieldByName("Alterado").AsInteger()));
        return r;
    }
    // Reads both companies straight from the table, so pending grid edits stay invisible here and
    // a write that strayed into company 2 or into April would be seen.
    std::vector<std::string> Tipos() {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT CODIGOEMPRESA, CHAVELCTOCTB, TIPOLANCAMENTO FROM LCTOCTB ORDER BY 1, 2");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{}/{} {}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsString()));
        return r;
    }
    // Changes one row as a user would, through Edit, the field and Post. FAIL returns from the
    // function it stands in, which is why this one is void; after a key that is not in the grid
    // the calling test still goes on.
    static void Editar(TVornDPCorrigirTipoLcto& p, std::int64_t chave, const char* tipo) {
        auto& g = p.Grade();
        for (g.First(); !g.Eof(); g.Next())
            if (g.FieldByName("ChaveLctoCTB").AsInt64() == chave) {
                g.Edit();
                g.FieldByName("TipoLancamento").SetValue(fw::Variant(tipo));
                g.Post();
                return;
            }
        FAIL() << "no row " << chave;
    }

    // The order of these members matters: the session connects through the database, the scope and
    // the connection come from the session. Destruction runs in reverse, so the module in dm_ goes
    // while its session still exists.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM dm_;
};

TEST_F(CorrigirTipoLctoTest, TheFiltersListTheEntries) {
    EXPECT_EQ(Linhas(Abrir()), (std::vector<std::string>{"1 LN 0", "2 LN 0", "3 LN 0", "4 LS 0"}));
    EXPECT_EQ(Linhas(Abrir({{"pCodigoEstab", "2"}})), std::vector<std::string>{"3 LN 0"});
    EXPECT_EQ(Linhas(Abrir({{"pTipoLancamento", "LS"}})), std::vector<std::string>{"4 LS 0"});
    // Both ends of the value range are included: 20 and 30 are exactly the values of entries 2 and
    // 3. The key range below includes its ends too.
    EXPECT_EQ(Linhas(Abrir({{"pValorMin", "20"}, {"pValorMax", "30"}})),
              (std::vector<std::string>{"2 LN 0", "3 LN 0"}));
    EXPECT_EQ(Linhas(Abrir({{"pChaveInicial", "2"}, {"pChaveFinal", "3"}})),
              (std::vector<std::string>{"2 LN 0", "3 LN 0"}));
    // Only the listed entries may be edited: a new row is refused.
    auto& p = Abrir();
    EXPECT_THROW(p.Grade().Append(), fw::EAbort);
}

TEST_F(CorrigirTipoLctoTest, AlterarTodosKeepsHandEditsAndSaveWritesOnlyChangedRows) {
    auto& p = Abrir();
    Editar(p, 1, "LF");
    dialogos_->ResponderLista("CorrigirTipoLctoAlterarTodos", 1); // "Lançamento Societário"
    p.AlterarTodos();
    // Row 1 keeps the LF typed by hand. Row 4 was LS already, so its mark stays 0: the mark stands
    // for a type that changed, not for a row the action went through.
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1 LF 1", "2 LS 1", "3 LS 1", "4 LS 0"}));
    // Giving up the question changes nothing.
    dialogos_->ResponderLista("CorrigirTipoLctoAlterarTodos", std::nullopt);
    p.AlterarTodos();
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1 LF 1", "2 LS 1", "3 LS 1", "4 LS 0"}));
    p.Gravar();
    EXPECT_EQ(Tipos(),
              (std::vector<std::string>{"1/1 LF", "1/2 LS", "1/3 LS", "1/4 LS", "1/5 LN", "2/1 LN"}));
    // The save reloads: the saved rows come back unchanged.
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1 LF 0", "2 LS 0", "3 LS 0", "4 LS 0"}));
    EXPECT_FALSE(p.pTeveAlteracao());
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
    // With nothing pending a save writes nothing.
    con.ExecuteDirect(
        "UPDATE LCTOCTB SET TIPOLANCAMENTO = 'LN' WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 2");
    // The direct UPDATE left the grid still holding LS for entry 2. A save that wrote unchanged
    // rows would put LS back, so LN in the table shows that nothing was written.
    p.Gravar();
    EXPECT_EQ(Tipos(),
              (std::vector<std::string>{"1/1 LF", "1/2 LN", "1/3 LS", "1/4 LS", "1/5 LN", "2/1 LN"}));
    // Cancel reloads what is saved.
    Editar(p, 3, "LN");
    // Entry 3 loses the unsaved LN and entry 2 shows the LN set by the direct UPDATE, so the rows
    // come from the database again and not from a copy kept at the last load.
    p.Cancelar();
    EXPECT_EQ(Linhas(p), (std::vector<std::string>{"1 LF 0", "2 LN 0", "3 LS 0", "4 LS 0"}));
    // Entry 2 changed type by plain SQL, outside the module, and the stored balances must match a
    // rebuild all the same.
    vorn::GarantirSaldosCtbMarcados(con);
    fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
}

TEST_F(CorrigirTipoLctoTest, TheGridHoldsTheEntrysValuesAndRefusesAStoredTypeOutsideTheList) {
    auto& g = Abrir({{"pChaveInicial", "3"}, {"pChaveFinal", "3"}}).Grade();
    ASSERT_EQ(g.RecordCount(), 1);
    EXPECT_EQ(g.FieldByName("Data").AsData(), fw::Data::Parse("2024-03-07"));
    EXPECT_EQ(g.FieldByName("ContaDebito").AsInt64(), 10);
    EXPECT_EQ(g.FieldByName("ContaCredito").AsInt64(), 20);
    EXPECT_EQ(g.FieldByName("Valor").AsDecimal(), fw::Decimal(30));
    EXPECT_EQ(g.FieldByName("TipoOriginal").AsString(), "LN");
    con.ExecuteDirect(
        "UPDATE LCTOCTB SET TIPOLANCAMENTO = 'XX' WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 2");
    // Entry 2 lies in March, so the default filters meet its type XX; the run itself fails, before
    // there is a grid to edit.
    EXPECT_THROW(Abrir(), fw::EnField);
}

TEST_F(CorrigirTipoLctoTest, DatesInOrderAndNotPastTheIfrsOption) {
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2024-03-20')");
    // The option was inserted by plain SQL, so the class that answers for it is told of company
    // 1's change by hand.
    fw::TnUtilOpcaoIFRS::NotificarAlteracao(1);
    // Gives the refusal's text, or an empty one when the module opens, so that accepted and
    // refused dates are checked in the same way.
    const auto recusa = [&](const char* fim) -> std::string {
        try {
            Abrir({{"pDataFinal", fim}});
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    };
    // The option date itself is still accepted as the final date, and the day after it is refused.
    // The last check ends before the default start of 01/03 and gets the message about the order
    // of the dates.
    EXPECT_EQ(recusa("20/03/2024"), "");
    EXPECT_EQ(recusa("21/03/2024"), "A data final deve ser menor que a data da opção pelo IFRS!");
    EXPECT_EQ(recusa("28/02/2024"), "A data inicial deve ser menor que a data final!");
}

} // namespace
} // namespace vorn
