// Sequence values drawn in blocks for a bulk writer: each value once, in order, and the ranges the reserve
// can vouch for as its own, also when another writer draws between two blocks. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "framework/dm/ReservaSequencia.h"
#include "framework/db/Conexao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <vector>

namespace fw {
namespace {

TEST(ReservaSequenciaTest, BlocosSemRepeticaoEFaixasProprias) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    auto outra = banco.Conectar();
    ReservaSequencia reserva(3);
    std::vector<std::int64_t> valores;
    for (int i = 0; i < 3; ++i)
        valores.push_back(reserva.Proximo(*con, "SEQ_RESERVA_TESTE"));
    // Another writer draws between the first block and the second.
    const auto alheio = outra->PegarProximaSequence("SEQ_RESERVA_TESTE");
    for (int i = 0; i < 4; ++i)
        valores.push_back(reserva.Proximo(*con, "SEQ_RESERVA_TESTE"));
    EXPECT_EQ(valores, (std::vector<std::int64_t>{1, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(alheio, 4);
    // The second block's last two values are reserved, unused: the next draw starts after them.
    EXPECT_EQ(outra->PegarProximaSequence("SEQ_RESERVA_TESTE"), 11);

    struct Caso {
        const char* nome;
        std::int64_t de, ate;
        bool propria;
    };
    const Caso casos[] = {
        {"o primeiro bloco", 1, 3, true},         {"um valor só", 2, 2, true},
        {"sobre o valor do outro", 3, 5, false},  {"o segundo bloco inteiro, com os não usados", 5, 10, true},
        {"além do que foi tirado", 9, 11, false}, {"faixa invertida", 3, 1, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(reserva.FaixaPropria("SEQ_RESERVA_TESTE", c.de, c.ate), c.propria) << c.nome;
    EXPECT_FALSE(reserva.FaixaPropria("SEQ_OUTRA", 1, 1));
}

} // namespace
} // namespace fw
