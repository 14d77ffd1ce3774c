// Work posted to forms and the headless timer.

#include "framework/dm/FilaUI.h"
#include "framework/dm/TnFrmVisual.h"
#include "framework/dm/TnTimerThread.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(FilaUITest, DescartaOTrabalhoDeFormFechadoOuDestruido) {
    FilaUI fila;
    std::vector<std::string> feitos;
    TnFrmVisual aberto("FrmAberto");
    auto fechado = std::make_unique<TnFrmVisual>("FrmFechado");
    auto destruido = std::make_unique<TnFrmVisual>("FrmDestruido");
    aberto.Mostrar();
    fechado->Mostrar();

    fila.Postar(aberto, [&] { feitos.push_back("aberto 1"); });
    fila.Postar(*fechado, [&] { feitos.push_back("fechado"); });
    fila.Postar(*destruido, [&] { feitos.push_back("destruido"); });
    fila.Postar(aberto, [&] { feitos.push_back("aberto 2"); });
    fechado->Fechar();
    destruido.reset(); // freed: the queue holds no pointer to it
    EXPECT_EQ(fila.Pendentes(), 4u);

    EXPECT_EQ(fila.Processar(), 2u);
    EXPECT_EQ(feitos, (std::vector<std::string>{"aberto 1", "aberto 2"}));
    EXPECT_EQ(fila.Pendentes(), 0u);

    // Showing the form again makes it a target again, for work posted from then on.
    fechado->Mostrar();
    fila.Postar(*fechado, [&] { feitos.push_back("reaberto"); });
    EXPECT_EQ(fila.Processar(), 1u);
    EXPECT_EQ(feitos.back(), "reaberto");
}

TEST(FilaUITest, TrabalhoPostadoDuranteOProcessamentoEsperaAProximaVez) {
    FilaUI fila;
    TnFrmVisual form("Frm");
    std::vector<int> feitos;
    form.Mostrar();
    fila.Postar(form, [&] {
        feitos.push_back(1);
        fila.Postar(form, [&] { feitos.push_back(3); });
        form.Fechar(); // the running closure finishes; the next one for this form is dropped
    });
    fila.Postar(form, [&] { feitos.push_back(2); });
    EXPECT_EQ(fila.Processar(), 1u);
    EXPECT_EQ(feitos, (std::vector<int>{1}));
    EXPECT_EQ(fila.Processar(), 0u);

    // An error goes through; what follows stays queued.
    TnFrmVisual outro("FrmOutro");
    fila.Postar(outro, [] { throw std::runtime_error("falhou"); });
    fila.Postar(outro, [&] { feitos.push_back(4); });
    EXPECT_THROW(fila.Processar(), std::runtime_error);
    EXPECT_EQ(fila.Processar(), 1u);
    EXPECT_EQ(feitos.back(), 4);
}

TEST(TnTimerThreadTest, DisparaUmaVezAoIniciar) {
    int disparos = 0;
    TnTimerThread timer(std::chrono::milliseconds(500), [&] { ++disparos; });
    EXPECT_EQ(disparos, 0);
    timer.Iniciar();
    EXPECT_EQ(disparos, 1);
    timer.Cancelar();
    timer.Iniciar();
    EXPECT_EQ(disparos, 1);
    timer.Reativar();
    timer.Iniciar();
    EXPECT_EQ(disparos, 2);
    EXPECT_EQ(timer.Disparos(), 2);
}

} // namespace
} // namespace fw
