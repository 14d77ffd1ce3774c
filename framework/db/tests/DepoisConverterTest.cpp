// The after-conversion hook: replaced as a whole, run on the converted connection, errors passed on.

#include "framework/db/DepoisConverter.h"
#include "framework/base/Erros.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Puts back whatever hook the binary had when the test ends.
class DepoisConverterTest : public ::testing::Test {
protected:
    // SetDepoisConverter returns the hook it replaces, so this one call both clears the hook for
    // the test and keeps the old one for TearDown.
    void SetUp() override { anterior_ = SetDepoisConverter({}); }
    void TearDown() override { SetDepoisConverter(std::move(anterior_)); }

private:
    EventoDepoisConverter anterior_;
};

TEST_F(DepoisConverterTest, SemGanchoNadaAcontece) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    EXPECT_NO_THROW(ExecutarDepoisConverter(*con));
}

TEST_F(DepoisConverterTest, RodaOGanchoAtualComAConexaoConvertida) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    std::vector<std::string> chamadas;
    SetDepoisConverter([&](Conexao& c) { chamadas.push_back("primeiro " + c.Url()); });
    // The second call replaces the first hook and hands it back, which is why substituido must
    // hold something. Only "segundo" may be logged after this: hooks do not add up.
    auto substituido = SetDepoisConverter([&](Conexao& c) { chamadas.push_back("segundo " + c.Url()); });
    ASSERT_TRUE(substituido);

    ExecutarDepoisConverter(*con);
    EXPECT_EQ(chamadas, std::vector<std::string>{"segundo " + con->Url()});

    // An empty hook switches the call off again. The count stays at 1 from the earlier run, so the
    // cleared hook is no longer called.
    SetDepoisConverter({});
    ExecutarDepoisConverter(*con);
    EXPECT_EQ(chamadas.size(), 1U);
}

TEST_F(DepoisConverterTest, ErroDoGanchoChegaAoChamador) {
    teste::BancoTeste banco;
    auto con = banco.Conectar();
    SetDepoisConverter([](Conexao&) { throw ENError("cadastro padrão falhou"); });
    EXPECT_THROW(
        {
            try {
                ExecutarDepoisConverter(*con);
            } catch (const ENError& e) {
                EXPECT_STREQ(e.what(), "cadastro padrão falhou");
                // The message is checked here and the error thrown on, because EXPECT_THROW sees
                // only what leaves the block.
                throw;
            }
        },
        ENError);
}

} // namespace
} // namespace fw
