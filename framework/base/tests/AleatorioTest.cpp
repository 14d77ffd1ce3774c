#include "framework/base/Aleatorio.h"

#include <gtest/gtest.h>
#include <set>

namespace fw {
namespace {

TEST(AleatorioTest, IdsHexadecimaisQueNaoSeRepetem) {
    std::set<std::string> vistos;
    for (int i = 0; i < 1000; ++i) {
        const auto id = IdAleatorio();
        ASSERT_EQ(id.size(), 32U);
        ASSERT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        EXPECT_TRUE(vistos.insert(id).second) << id;
    }
    EXPECT_EQ(IdAleatorio(4).size(), 8U);
    EXPECT_TRUE(IdAleatorio(0).empty());
    EXPECT_EQ(BytesAleatorios(64).size(), 64U);
}

} // namespace
} // namespace fw
