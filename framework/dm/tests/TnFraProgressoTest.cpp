/*
 * Checks how a long job reports its progress and learns that it was cancelled. The job drives a
 * TnFraProgresso, which keeps the counts of a total and a partial bar and passes them to a
 * progress object; here that object is in memory, so the tests can read back positions and texts.
 * Cancellation travels the other way: the progress object is marked, and the job's next check
 * through the TnFraProgresso runs the handler.
 */
#include "framework/dm/TnFraProgresso.h"

#include "framework/data/TnClientDataSet.h"

#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

TEST(TnFraProgressoTest, BarraTotalETexto) {
    ProgressoMemoria p;
    TnFraProgresso fra(p);
    fra.ConfigurarProgressoTotal(3, "Lendo contas");
    fra.IncProgressoTotal();
    fra.IncProgressoTotal("Conta 1.1");
    fra.MostrarTexto("Gravando");
    EXPECT_EQ(p.Total(), 3);
    EXPECT_EQ(p.Posicao(), 2);
    EXPECT_EQ(fra.PosicaoTotal(), 2);
    EXPECT_EQ(fra.MaximoTotal(), 3);
    // The first step carries no text and adds no entry, so the history goes straight from the
    // opening text to Conta 1.1.
    EXPECT_EQ(p.Textos(), (std::vector<std::string>{"Lendo contas", "Conta 1.1", "Gravando"}));

    TnClientDataSet ds;
    ds.AddField("CODIGO", TipoCampo::Integer);
    ds.CreateDataSet();
    for (int i = 0; i < 4; ++i) {
        ds.Append();
        ds.FieldByName("CODIGO").SetValue(Variant(i));
        ds.Post();
    }
    // The maximum comes from the four rows of the dataset, and the position starts over, from 2
    // back to 0.
    fra.ConfigurarProgressoTotal(ds, "Lançamentos");
    EXPECT_EQ(p.Total(), 4);
    EXPECT_EQ(p.Posicao(), 0);
    EXPECT_EQ(p.TextoAtual(), "Lançamentos");
}

TEST(TnFraProgressoTest, BarraParcialSoApareceNoModoMultiplo) {
    ProgressoMemoria p;
    TnFraProgresso fra(p);
    fra.ConfigurarProgressoParcial(10, "Empresa 1");
    fra.IncProgressoParcial();
    EXPECT_TRUE(p.TextosParciais().empty()) << "simple mode shows no partial bar";
    EXPECT_EQ(fra.PosicaoParcial(), 1);

    // Partial steps made in simple mode were still counted, so the bar appears at 1 of 10 with its
    // text rather than at zero.
    fra.MostrarMultiplo();
    EXPECT_EQ(p.ParcialPosicao(), 1);
    EXPECT_EQ(p.ParcialTotal(), 10);
    EXPECT_EQ(p.ParcialTexto(), "Empresa 1");
    fra.IncProgressoParcial("Estab 2");
    fra.IncProgressoParcial();
    EXPECT_EQ(p.ParcialPosicao(), 3);
    EXPECT_EQ(p.ParcialTexto(), "Estab 2");

    fra.SetEhCircularParcial(true);
    EXPECT_EQ(p.ParcialTotal(), 0) << "a circular bar has no end";
    fra.SetEhCircularParcial(false);
    // The maximum of 10 was kept while the progress object was told 0, so leaving circular mode
    // restores it.
    EXPECT_EQ(p.ParcialTotal(), 10);

    // The total bar is independent of the partial one.
    fra.ConfigurarProgressoTotal(2, "Total");
    EXPECT_EQ(p.ParcialPosicao(), 3);

    fra.MostrarSimples();
    EXPECT_EQ(p.ParcialTotal(), 0);
    EXPECT_EQ(p.ParcialTexto(), "");
    // Steps that keep the current text add no entry; the last, empty one comes from clearing the
    // bar on the return to simple mode.
    EXPECT_EQ(p.TextosParciais(), (std::vector<std::string>{"Empresa 1", "Estab 2", ""}));
}

TEST(TnFraProgressoTest, CancelamentoRodaOTratadorUmaVezNaThreadDoTrabalho) {
    ProgressoMemoria p;
    TnFraProgresso fra(p);
    int chamadas = 0;
    std::thread::id threadTratador;
    fra.ConfigurarBtnCancel([&] {
        ++chamadas;
        threadTratador = std::this_thread::get_id();
    });
    fra.ConfigurarProgressoTotal(100, "Exportando");
    fra.IncProgressoTotal();
    EXPECT_FALSE(fra.Cancelado());
    EXPECT_EQ(chamadas, 0);

    // The join ends the other thread before chamadas is read, so the plain int needs no lock and a
    // call made from that thread would already be counted.
    std::thread([&p] { p.Cancelar(); }).join();
    EXPECT_EQ(chamadas, 0) << "the handler waits for the work's next check";
    fra.IncProgressoTotal();
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(threadTratador, std::this_thread::get_id());
    EXPECT_TRUE(fra.Cancelado());
    fra.IncProgressoParcial();
    fra.MostrarTexto("x");
    EXPECT_EQ(chamadas, 1);
}

TEST(TnFraProgressoTest, TratadorQueAbortaInterrompeOTrabalho) {
    ProgressoMemoria p;
    TnFraProgresso fra(p);
    fra.ConfigurarBtnCancel([] { throw std::runtime_error("parou"); });
    p.Cancelar();
    // The handler's exception comes out of Cancelado itself, so a mere check can unwind the job.
    // The second call returns true instead of throwing again.
    EXPECT_THROW(fra.Cancelado(), std::runtime_error);
    EXPECT_TRUE(fra.Cancelado()) << "the handler ran once";
}

} // namespace
} // namespace fw
