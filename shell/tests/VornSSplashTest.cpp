/*
 * Checks that the splash screen's item list holds exactly these nine names, in this order.
 */
#include "shell/VornSSplash_U.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(VornSSplashTest, NoveProdutosNaOrdemDoTexto) {
    EXPECT_EQ(TVornSSplash::GetListaSplashItens(),
              (std::vector<std::string>{"Nurex", "Tirun", "Dulmo", "Prael", "Veska", "Drub", "Mesto", "Ispor",
                                        "Fendo"}));
}

} // namespace
} // namespace vorn
