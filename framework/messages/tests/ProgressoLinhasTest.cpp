/*
 * Checks the line-based progress output, which writes a line when the percentage crosses a step or
 * the text changes, and holds back the rest. The options pair is the step in percent and the
 * shortest interval for text changes. Cancellation goes through an atomic flag that several
 * instances may share.
 */
#include "framework/messages/ProgressoLinhas.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fw {
namespace {

using namespace std::chrono_literals;

// Splits the captured output into lines, so the tests can compare whole lines and count them.
std::vector<std::string> Linhas(const std::ostringstream& saida) {
    std::vector<std::string> linhas;
    std::istringstream in(saida.str());
    for (std::string l; std::getline(in, l);)
        linhas.push_back(l);
    return linhas;
}

TEST(ProgressoLinhasTest, UmaLinhaPorPassoEPorTexto) {
    std::ostringstream saida;
    // A zero interval lets a new text through at once, so just the 25% step and repeated texts
    // hold lines back.
    ProgressoLinhas p(saida, {25, 0ms});
    p.Iniciar(8, "Lendo");
    p.Avancar();             // 12%: below the step
    p.Avancar(1);            // 25%
    // 3 of 8 is 37.5%, cut to 37. No step is crossed, so the line appears because of the text
    // alone.
    p.Avancar(1, "Conta 2"); // new text
    p.Avancar(1, "Conta 2"); // 50%
    p.Texto("Gravando");
    p.Texto("Gravando"); // same text: nothing
    // The percentage stops at 100 while the position keeps its real value: 4 + 10 = 14 of 8.
    p.Avancar(10);       // past the end
    EXPECT_EQ(Linhas(saida), (std::vector<std::string>{
                                 "  0% (0/8) Lendo",
                                 " 25% (2/8) Lendo",
                                 " 37% (3/8) Conta 2",
                                 " 50% (4/8) Conta 2",
                                 " 50% (4/8) Gravando",
                                 "100% (14/8) Gravando",
                             }));
}

TEST(ProgressoLinhasTest, SemTotalEBarraParcial) {
    std::ostringstream saida;
    ProgressoLinhas p(saida, {10, 0ms});
    // With a total of zero there is no percentage to compute, so the line is the bare text and
    // advancing writes nothing.
    p.Iniciar(0, "Apurando");
    p.Avancar(5);
    p.Parcial(1, 4, "Empresa 1");
    // The partial position moved but its text did not, so no second line is written.
    p.Parcial(2, 4, "Empresa 1");
    // Without a partial total the "(1/4)" style counter is left out.
    p.Parcial(0, 0, "Aguardando o banco");
    p.Parcial(0, 0, {});
    EXPECT_EQ(Linhas(saida), (std::vector<std::string>{
                                 "Apurando",
                                 "     - Empresa 1 (1/4)",
                                 "     - Aguardando o banco",
                             }));
}

TEST(ProgressoLinhasTest, NaoInundaComCemMilPassos) {
    std::ostringstream saida;
    // Texts wait for an interval that does not pass during the test: only the stage and each 10% show.
    ProgressoLinhas p(saida, {10, 1h});
    p.Iniciar(100000, "Importando");
    for (int i = 1; i <= 100000; ++i) {
        p.Avancar(1, "Registro " + std::to_string(i));
        p.Parcial(i % 7, 7, "Lote " + std::to_string(i % 7));
    }
    const auto linhas = Linhas(saida);
    // One line for the stage plus one for each 10% up to 100 makes 11. The 100,000 different texts
    // and the partial steps add none.
    ASSERT_EQ(linhas.size(), 11U);
    EXPECT_EQ(linhas.front(), "  0% (0/100000) Importando");
    EXPECT_EQ(linhas[1], " 10% (10000/100000) Registro 10000");
    EXPECT_EQ(linhas.back(), "100% (100000/100000) Registro 100000");
}

TEST(ProgressoLinhasTest, CancelamentoPorSinalizadorCompartilhado) {
    std::ostringstream saida;
    // Both instances hold the same flag, so a single store cancels them together.
    auto sinal = std::make_shared<std::atomic<bool>>(false);
    ProgressoLinhas a(saida, {}, sinal);
    ProgressoLinhas b(saida, {}, sinal);
    EXPECT_FALSE(a.Cancelado());
    sinal->store(true); // what an interrupt handler does
    EXPECT_TRUE(a.Cancelado());
    EXPECT_TRUE(b.Cancelado());

    // Without a flag argument each instance has its own, and cancelling one leaves the other
    // running.
    ProgressoLinhas proprio(saida);
    ProgressoLinhas outro(saida);
    proprio.Cancelar();
    EXPECT_TRUE(proprio.Cancelado());
    EXPECT_FALSE(outro.Cancelado());
}

} // namespace
} // namespace fw
