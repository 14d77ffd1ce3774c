/*
 * Checks that getByName inverts Demonstrativo for every type from 1 to DemonstCount() and returns
 * 0 for text it does not know.
 */
#include "framework/accounting/TnDemonstrativoHelper.h"

#include "framework/accounting/TnUtilDemonstContabil.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(TnDemonstrativoHelper, NomeDaOTipoEOutroTextoDaZero) {
    for (int tipo = 1; tipo <= TnUtilDemonstContabil::DemonstCount(); ++tipo)
        EXPECT_EQ(TnDemonstrativoHelper::getByName(TnUtilDemonstContabil::Demonstrativo(tipo)), tipo);
    EXPECT_EQ(TnDemonstrativoHelper::getByName("dra"), kDemonstDRA);
    // A prefix is no match: "DR" gives 0 although "dra" is found.
    for (const char* outro : {"", "DR", "DRE ", "BALANCO"})
        EXPECT_EQ(TnDemonstrativoHelper::getByName(outro), 0) << outro;
}

} // namespace
} // namespace fw
