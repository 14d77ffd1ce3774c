/*
 * Checks that ProgressoMemoria records what is reported through IProgresso and that a cancellation
 * request outlives a change of stage.
 */
#include "framework/messages/Progresso.h"

#include <gtest/gtest.h>
#include <thread>

namespace fw {
namespace {

TEST(ProgressoTest, RegistraOQueFoiInformado) {
    ProgressoMemoria p;
    IProgresso& ip = p;
    ip.Iniciar(10, "Lendo lançamentos");
    ip.Avancar();
    ip.Avancar(3, "Conta 1.1");
    // An advance without text keeps the last one, and the position adds up to 1 + 3 + 2 = 6.
    ip.Avancar(2);
    EXPECT_EQ(p.Total(), 10);
    EXPECT_EQ(p.Posicao(), 6);
    EXPECT_EQ(p.TextoAtual(), "Conta 1.1");

    ip.Texto("Gravando");
    ip.Iniciar(3, "Saldos");
    EXPECT_EQ(p.Total(), 3);
    EXPECT_EQ(p.Posicao(), 0);
    // A new stage resets total and position but not the text history.
    EXPECT_EQ(p.Textos(), (std::vector<std::string>{"Lendo lançamentos", "Conta 1.1", "Gravando", "Saldos"}));
}

TEST(ProgressoTest, CancelamentoPersisteEVemDeOutraThread) {
    ProgressoMemoria p;
    p.Iniciar(100, "Exportando");
    EXPECT_FALSE(p.Cancelado());
    // The join makes sure the other thread has cancelled before the flag is read.
    std::thread([&p] { p.Cancelar(); }).join();
    EXPECT_TRUE(p.Cancelado());
    p.Iniciar(5, "Próxima etapa");
    EXPECT_TRUE(p.Cancelado());
}

} // namespace
} // namespace fw
