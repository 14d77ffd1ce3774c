/*
 * Runs actions that work on the current row of a dataset: a general one with a handler, and one
 * that replicates the row into the same or another dataset. Execute passes several gates before
 * the work is done: the action must be enabled, have a current row, meet its visibility condition
 * and, when a question is set, get a "Sim". The dialogs are scripted, so an answer has to be
 * queued under the action's name before Execute, and the questions asked can be read back
 * afterwards.
 */
#include "framework/dm/TnActOperacaoDataset.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Conexao.h"
#include "framework/dm/TnActDatasetReplicar.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class TnActOperacaoDatasetTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<DialogosRoteirizados>();
        // The session takes ownership of the dialogs in the next step. This raw pointer is valid
        // for as long as the session keeps them.
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        for (auto* d2 : {&ds, &outro}) {
            d2->AddField("CODIGO", TipoCampo::Integer);
            d2->AddField("STYLE", TipoCampo::Integer);
            d2->AddField("NOME", TipoCampo::String, 20);
        }
        // The two datasets differ on purpose: CALC exists in ds alone, and NOME is read-only in
        // outro. Replicating has to cope with a field that has no counterpart and with one it may
        // not write.
        ds.AddCalcField("CALC", TipoCampo::Integer);
        outro.FieldByName("NOME").SetReadOnly(true);
        ds.CreateDataSet();
        outro.CreateDataSet();
    }

    void Incluir(int codigo, int style, const char* nome) {
        ds.Append();
        ds.FieldByName("CODIGO").SetValue(codigo);
        ds.FieldByName("STYLE").SetValue(style);
        ds.FieldByName("NOME").SetValue(nome);
        ds.Post();
    }

    Sessao sessao{Conexao::Abrir("sqlite::memory:")};
    EscopoSessao escopo{sessao};
    DialogosRoteirizados* dialogos = nullptr;
    TnClientDataSet ds{"cdsLinhas"};
    TnClientDataSet outro{"cdsOutro"};
};

TEST_F(TnActOperacaoDatasetTest, PerguntaAntesEUmNaoNaoFazNada) {
    Incluir(1, 1, "Um");
    std::vector<std::string> excluidos;
    TnActOperacaoDataset acao("nActExcluirLancamentos", "Excluir", ds, [&](TnAction& a) {
        // The handler receives the base type. The cast holds because the handler is attached to a
        // TnActOperacaoDataset, which passes itself.
        auto& linhas = static_cast<TnActOperacaoDataset&>(a).DataSet();
        excluidos.push_back(linhas.FieldByName("NOME").AsString());
        linhas.Delete();
    });
    acao.SetPergunta("Confirma a exclusão dos itens selecionados?");

    dialogos->Responder("nActExcluirLancamentos", TnActOperacaoDataset::BotaoNao);
    EXPECT_FALSE(acao.Execute());
    EXPECT_TRUE(excluidos.empty());
    EXPECT_EQ(ds.RecordCount(), 1);

    dialogos->Responder("nActExcluirLancamentos", TnActOperacaoDataset::BotaoSim);
    EXPECT_TRUE(acao.Execute());
    EXPECT_EQ(excluidos, (std::vector<std::string>{"Um"}));
    EXPECT_TRUE(ds.IsEmpty());

    const auto feitas = dialogos->Feitas();
    ASSERT_EQ(feitas.size(), 2u);
    EXPECT_EQ(feitas[0].id, "nActExcluirLancamentos");
    EXPECT_EQ(feitas[0].texto, "Confirma a exclusão dos itens selecionados?");
    EXPECT_EQ(feitas[0].tipo, TipoDialogo::Confirmacao);
    EXPECT_EQ(feitas[0].botoes, (std::vector<std::string>{"Sim", "Não"}));
    // Index into the buttons above: 1 is "Não", so the preselected answer is the one that deletes
    // nothing.
    EXPECT_EQ(feitas[0].padrao, 1);
}

TEST_F(TnActOperacaoDatasetTest, HabilitadaSoComLinhaAtualEVisivelPelaCondicao) {
    int vezes = 0;
    TnActOperacaoDataset acao("nActExcluir", "Excluir", ds, [&](TnAction&) { ++vezes; });
    acao.SetCondicaoVisivel("condIN(STYLE;1;3;0)");

    // Without a row: neither enabled nor shown, and not run (no question asked either).
    acao.SetPergunta("Excluir?");
    EXPECT_FALSE(acao.Enabled());
    EXPECT_FALSE(acao.Visible());
    EXPECT_FALSE(acao.Execute());
    // Removes the question, so the runs below need no scripted answer and the list of questions
    // asked must stay empty to the end.
    acao.SetPergunta({});

    Incluir(1, 3, "Um");
    Incluir(2, 2, "Dois");
    ds.First();
    EXPECT_TRUE(acao.Enabled());
    EXPECT_TRUE(acao.Visible());
    EXPECT_TRUE(acao.Execute());
    // Moves from STYLE 3, which is in the list 1, 3, 0, to STYLE 2, which is not. A row is still
    // current, so it is the condition alone that turns the action off here.
    ds.Next();
    EXPECT_FALSE(acao.Enabled());
    EXPECT_FALSE(acao.Visible());
    EXPECT_FALSE(acao.Execute());
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(dialogos->Feitas().empty());

    // An empty condition lifts the restriction: the same row with STYLE 2 now runs and brings
    // vezes to 2. SetEnabled(false) then blocks the action although a row is current.
    acao.SetCondicaoVisivel("");
    EXPECT_TRUE(acao.Execute());
    acao.SetEnabled(false);
    EXPECT_FALSE(acao.Execute());
    EXPECT_EQ(vezes, 2);

    ds.Close();
    EXPECT_FALSE(acao.Enabled());
    // The condition lacks its closing parenthesis. It is checked when set, so the error shows here
    // and not at a later Visible or Execute.
    EXPECT_THROW(acao.SetCondicaoVisivel("condIN(STYLE;1;"), ECondicaoInvalida);
}

TEST_F(TnActOperacaoDatasetTest, ReplicarCopiaALinhaSemAChave) {
    Incluir(1, 3, "Um");
    Incluir(2, 2, "Dois");
    ds.First();
    TnActDatasetReplicar mesmo("nActReplicar", "Replicar", ds, "CODIGO");
    ASSERT_TRUE(mesmo.Execute());
    // The copy is left open in Insert with its key empty, so the user can fill CODIGO before
    // posting. The row count reaches 3 after that Post.
    EXPECT_EQ(ds.State(), EstadoDataSet::Insert);
    EXPECT_TRUE(ds.FieldByName("CODIGO").IsNull());
    EXPECT_EQ(ds.FieldByName("STYLE").AsInteger(), 3);
    EXPECT_EQ(ds.FieldByName("NOME").AsString(), "Um");
    ds.FieldByName("CODIGO").SetValue(3);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 3);

    // Into another dataset, after a "Sim"; read-only fields of the target stay empty.
    ds.First();
    // Stops on the row with STYLE 2, the value the copy in outro must show.
    ds.Next();
    TnActDatasetReplicar paraOutro("nActReplicarOutro", "Replicar", ds, "CODIGO", &outro,
                                   "Replicar a linha?");
    dialogos->Responder("nActReplicarOutro", TnActOperacaoDataset::BotaoNao);
    EXPECT_FALSE(paraOutro.Execute());
    EXPECT_EQ(outro.State(), EstadoDataSet::Browse);
    dialogos->Responder("nActReplicarOutro", TnActOperacaoDataset::BotaoSim);
    ASSERT_TRUE(paraOutro.Execute());
    EXPECT_EQ(outro.State(), EstadoDataSet::Insert);
    EXPECT_TRUE(outro.FieldByName("CODIGO").IsNull());
    EXPECT_EQ(outro.FieldByName("STYLE").AsInteger(), 2);
    EXPECT_TRUE(outro.FieldByName("NOME").IsNull());
    // Replicating into another dataset leaves the source in Browse; just the target is opened for
    // insertion.
    EXPECT_EQ(ds.State(), EstadoDataSet::Browse);
}

} // namespace
} // namespace fw
