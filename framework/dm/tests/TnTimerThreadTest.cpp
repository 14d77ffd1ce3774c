// The headless timer.

#include "framework/dm/TnTimerThread.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TnTimerThreadTest, DisparaUmaVezAoIniciar) {
    int disparos = 0;
    TnTimerThread timer(std::chrono::milliseconds(500), [&] { ++disparos; });
    EXPECT_EQ(disparos, 0);
    timer.Iniciar();
    // The callback has run by the time Iniciar returns, without waiting for the 500 ms.
    EXPECT_EQ(disparos, 1);
    timer.Cancelar();
    timer.Iniciar();
    // After Cancelar, Iniciar fires nothing until Reativar is called.
    EXPECT_EQ(disparos, 1);
    timer.Reativar();
    timer.Iniciar();
    EXPECT_EQ(disparos, 2);
    EXPECT_EQ(timer.Disparos(), 2);
}

} // namespace
} // namespace fw
