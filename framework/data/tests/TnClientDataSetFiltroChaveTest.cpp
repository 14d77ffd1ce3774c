// Filters of `field = value` conditions, as a detail gets from its master's row: the view comes from an index
// of the fields kept while the rows stay as they are. It must hold the same rows in the same order as the
// filter tested on every row, through edits, appends, deletes and undos made while it is on.

#include "framework/data/TnClientDataSet.h"
#include "framework/data/tests/DataSetTeste.h"
#include "framework/messages/Excecoes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace fw {
namespace {

using teste::Acrescentar;
using teste::Codigos;
using teste::CriarLancamentos;
using teste::LancamentosPadrao;
using teste::Preencher;

// Each filter with equalities, and the same condition written so that every row is tested: an OR of the
// condition with itself.
struct FiltroChave {
    std::string chave;
    // Selects the same rows as chave, since A OR A is A, and serves as the reference result.
    std::string geral;
};

const std::vector<FiltroChave>& FiltrosChave() {
    // Built once, on the first call, and handed out by reference afterwards.
    static const std::vector<FiltroChave> filtros = [] {
        std::vector<FiltroChave> lista;
        // The values probe the comparison: 20.00 must find the same rows as 20, no row holds 20.5
        // or 99, and CONTA = 20 AND CONTA = 30 contradict each other. In the last text "vinte"
        // cannot be compared with a number, yet nothing is raised as long as no row has CONTA 99
        // and gets that far.
        for (const std::string f : {
                 "CONTA = 20",
                 "CONTA = 30",
                 "CONTA = 99",
                 "CONTA = 20.00",
                 "CONTA = 20.5",
                 "NOME = 'Aluguel'",
                 "NOME = 'aluguel'",
                 "CONTA = 30 AND NOME = 'Aluguel'",
                 "CONTA = 20 AND VALOR IS NULL",
                 "CONTA = 20 AND VALOR IS NOT NULL",
                 "VALOR = 95.35",
                 "VALOR = 95.350",
                 "CONTA = '20'",
                 "CONTA = 20 AND CONTA = 30",
                 // Conditions the index does not key, after the ones it does: only tested.
                 "CONTA = 20 AND DATA = '2024-01-10'",
                 "CONTA = 20 AND NOME LIKE 'e%'",
                 "CONTA = 30 AND (NOME = 'Luz' OR VALOR > 1000)",
                 "VALOR IS NULL AND CONTA = 20",
                 "DATA = '10/01/2024' AND CONTA = 20",
                 "CONTA = 99 AND CONTA = 'vinte'",
             })
            lista.push_back({f, "(" + f + ") OR (" + f + ")"});
        return lista;
    }();
    return filtros;
}

// Runs two cursors over the same rows, ds with the equality filter and geral with its OR form. As
// a change made through one reaches both, a difference between their lists comes from how the
// filter is evaluated and not from the data.
class TnClientDataSetFiltroChaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        CriarLancamentos(ds);
        Preencher(ds, LancamentosPadrao());
        // These rows add what the standard five lack: a second "Aluguel" in CONTA 30, null VALORs
        // and a null DATA.
        Preencher(ds, {{6, "Aluguel", 30, nullptr, "2024-03-05"}, {7, "Luz", 20, nullptr, nullptr}});
        geral = TnClientDataSet::CloneCDS(ds);
        geral->SetFiltered(true);
        ds.SetFiltered(true);
    }

    // Every filter on both cursors, in both orders given: the same rows, in the same order.
    void ConferirFiltros(const std::string& quando) {
        // The second order sorts rows of equal VALOR, such as the two nulls, by NOME, so the rows
        // found by key must also be put in the view's order.
        for (const auto* ordem : {"", "VALOR;NOME"}) {
            ds.SetIndexFieldNames(ordem);
            geral->SetIndexFieldNames(ordem);
            for (const auto& f : FiltrosChave()) {
                ds.SetFilter(f.chave);
                geral->SetFilter(f.geral);
                EXPECT_EQ(Codigos(ds), Codigos(*geral)) << quando << ": " << f.chave << ", ordem " << ordem;
            }
        }
        // Only the order is reset. The last filter of the list stays on both cursors, so each step
        // of the edit test sets the filter it needs on ds.
        ds.SetIndexFieldNames("");
        geral->SetIndexFieldNames("");
    }

    TnClientDataSet ds;
    std::unique_ptr<TnClientDataSet> geral;
};

TEST_F(TnClientDataSetFiltroChaveTest, MesmasLinhasNaMesmaOrdemQueOFiltroGeral) {
    ConferirFiltros("aberto");
    ds.SetFilter("CONTA = 20");
    // Fixed lists are checked as well, since comparing the two cursors would miss a mistake they
    // both make.
    EXPECT_EQ(Codigos(ds), (std::vector<int>{2, 3, 7}));
    ds.SetFilter("CONTA = 30 AND NOME = 'Aluguel'");
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 6}));
    ds.SetIndexFieldNames("DATA");
    EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 6}));
    EXPECT_EQ(ds.Filter(), "CONTA = 30 AND NOME = 'Aluguel'") << "the filter's text is the one set";
}

// Edits made through the filtered cursor and through another one, each followed by the master moving (a new
// filter) and by the filter kept.
TEST_F(TnClientDataSetFiltroChaveTest, EdicoesComOFiltroLigadoMudamAsLinhasVistas) {
    // The steps depend on their order: each starts from the rows left by the one before. The
    // lambdas hold ds and geral by reference, which lets the last step replace geral.
    const std::vector<std::pair<std::string, std::function<void()>>> passos = {
        {"chave alterada no filtrado",
         [&] {
             ds.SetFilter("CONTA = 20");
             ds.First();
             ds.Edit();
             // First is code 2, which now goes to CONTA 30 and stays there until the changes are
             // undone.
             ds.FieldByName("CONTA").SetValue(30);
             ds.Post();
             EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 7})) << "the row left the view at once";
         }},
        {"chave alterada noutro cursor",
         [&] {
             ds.SetFilter("CONTA = 10");
             // The filter left by the last comparison would hide row 5 from Locate.
             geral->SetFilter("");
             geral->Locate("CODIGO", {5});
             geral->Edit();
             geral->FieldByName("CONTA").SetValue(10);
             geral->Post();
             EXPECT_EQ(Codigos(ds), (std::vector<int>{4, 5}));
         }},
        {"linha acrescentada no filtrado",
         [&] {
             ds.SetFilter("CONTA = 20");
             Acrescentar(ds, {8, "Gás", 20, "40.00", "2024-03-01"});
             // Code 9 has CONTA 30, so it is stored without showing in this view; the comparison
             // that follows looks for it under 30.
             Acrescentar(ds, {9, "Aluguel", 30, "1500.00", "2024-03-05"});
             EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 7, 8}));
         }},
        {"linha inserida no meio",
         [&] {
             ds.SetFilter("CONTA = 20");
             ds.First();
             ds.Next();
             // Insert puts the row before the current one, code 7. The newest row must therefore
             // show in the middle of the keyed view and not at its end.
             ds.Insert();
             ds.FieldByName("CODIGO").SetValue(10);
             ds.FieldByName("CONTA").SetValue(20);
             ds.Post();
             EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 10, 7, 8}));
         }},
        {"linha excluída",
         [&] {
             ds.SetFilter("CONTA = 20");
             ds.Locate("CODIGO", {7});
             ds.Delete();
             EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 10, 8}));
         }},
        {"edição cancelada",
         [&] {
             ds.SetFilter("CONTA = 20");
             ds.First();
             ds.Edit();
             // The 99 must not be posted: a row holding it would reach "vinte" in the last filter
             // of the list and raise.
             ds.FieldByName("CONTA").SetValue(99);
             ds.Cancel();
             EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 10, 8}));
         }},
        {"valores gravados na base",
         [&] {
             ds.SetFilter("CONTA = 30");
             geral->SetFilter("");
             geral->Locate("CODIGO", {4});
             // Writes the stored state outside the change log, so the CancelUpdates of the next
             // step leaves code 4 in CONTA 30. Code 5 is missing from the list because it went to
             // 10 earlier.
             geral->GravarNaBase(geral->GetBookmark(), {{&geral->FieldByName("CONTA"), Variant(30)}});
             EXPECT_EQ(Codigos(ds), (std::vector<int>{1, 2, 4, 6, 9}));
         }},
        {"alterações desfeitas",
         [&] {
             // Undoes the logged edits of the steps above: 2 returns to CONTA 20, 7 comes back,
             // and 8, 9 and 10 go.
             ds.CancelUpdates();
             ds.SetFilter("CONTA = 20");
             EXPECT_EQ(Codigos(ds), (std::vector<int>{2, 3, 7}));
         }},
        {"volta a um ponto",
         [&] {
             // Marked before the append and the delete, so going back removes 11 and restores 2.
             const auto ponto = ds.MarcarPonto();
             ds.SetFilter("CONTA = 20");
             Acrescentar(ds, {11, "Água", 20, "10.00", nullptr});
             ds.First();
             ds.Delete();
             EXPECT_EQ(Codigos(ds), (std::vector<int>{3, 7, 11}));
             ds.VoltarAoPonto(ponto);
             EXPECT_EQ(Codigos(ds), (std::vector<int>{2, 3, 7}));
         }},
        {"linhas acrescentadas de uma vez",
         [&] {
             ds.SetFilter("CONTA = 10");
             // The callback fills row i by field position, 0 being CODIGO and 2 CONTA: codes 20,
             // 21 and 22 get accounts 10, 30 and 10, so the middle one stays out of the view.
             ds.AcrescentarLinhas(3, [](std::size_t i, std::vector<Variant>& v) {
                 v[0] = static_cast<int>(20 + i);
                 v[2] = i == 1 ? 30 : 10;
             });
             EXPECT_EQ(Codigos(ds), (std::vector<int>{20, 22})) << "row 4 went to account 30 in the base";
         }},
        {"esvaziado e preenchido",
         [&] {
             ds.EmptyDataSet();
             ds.SetFilter("CONTA = 20");
             EXPECT_TRUE(ds.IsEmpty());
             // Only the standard rows return, so 7 is no longer among those of CONTA 20.
             Preencher(ds, LancamentosPadrao());
             EXPECT_EQ(Codigos(ds), (std::vector<int>{2, 3}));
         }},
        {"reaberto",
         [&] {
             // A clone keeps the old rows in use after Close, so geral is dropped first and cloned
             // again from the recreated data set.
             geral.reset();
             ds.Close();
             ds.CreateDataSet();
             Preencher(ds, {{1, "Aluguel", 20, nullptr, nullptr}});
             geral = TnClientDataSet::CloneCDS(ds);
             geral->SetFiltered(true);
             ds.SetFilter("CONTA = 20");
             EXPECT_EQ(Codigos(ds), (std::vector<int>{1}));
         }},
    };
    // The full comparison after each step runs the whole list of filters on the changed rows, so
    // an index left over from before the change would give a different list.
    for (const auto& [nome, passo] : passos) {
        passo();
        ConferirFiltros(nome);
    }
}

// A value that cannot be compared raises when a row reaches it, as when every row is tested.
TEST_F(TnClientDataSetFiltroChaveTest, ValorQueNaoSeComparaLevantaComoNoFiltroGeral) {
    // Each text has a row that gets to the bad value. Nothing comes before it in the first; in the
    // second, 2, 3 and 7 pass CONTA = 20; in the third, only 6 is an "Aluguel" with a null VALOR.
    for (const std::string f : {"CONTA = 'vinte'", "CONTA = 20 AND CONTA = 'vinte'",
                                "NOME = 'Aluguel' AND VALOR IS NULL AND DATA = 'ontem'"}) {
        ds.SetFilter("CONTA = 20");
        // Filtering is already on, so the rows are tested within SetFilter and the error comes out
        // of that call.
        EXPECT_THROW(ds.SetFilter(f), EFiltroInvalido) << f;
        EXPECT_THROW(geral->SetFilter("(" + f + ") OR (" + f + ")"), EFiltroInvalido) << f;
        EXPECT_EQ(ds.Filter(), "CONTA = 20") << "a refused filter keeps the previous one";
        EXPECT_EQ(Codigos(ds), (std::vector<int>{2, 3, 7}));
    }
}

} // namespace
} // namespace fw
