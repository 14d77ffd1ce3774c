/*
 * Checks which handlers catch the message exceptions and that the link errors hand back the class,
 * mode, filter and key pairs they were built with, so a handler can use them.
 */
#include "framework/messages/Excecoes.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

// EAbort must stay outside the ENError hierarchy: otherwise a general error handler would swallow
// the abort and the code above it would carry on.
TEST(ExcecoesTest, AbortPassaPorTratadoresDeENError) {
    bool pegouENError = false;
    const auto executar = [&] {
        try {
            Abort();
        } catch (const ENError&) {
            pegouENError = true;
        }
    };
    EXPECT_THROW(executar(), EAbort);
    EXPECT_FALSE(pegouENError);
    EXPECT_STREQ(EAbort().what(), "Abort");
}

TEST(ExcecoesTest, ErrosLevamOsDadosDoVinculo) {
    const EnLinkDM dm("Conta sem plano", "TnDMPlanoContas");
    EXPECT_STREQ(dm.what(), "Conta sem plano");
    // Mode and filter were not given, so these are the constructor's defaults.
    EXPECT_EQ(dm.Modo(), ModoLink::Sugerir);
    EXPECT_EQ(dm.Filtro(), "");

    const EnLinkDP dp("Lançamento bloqueado", "TnDMLctoCtb", {{"CODIGOEMPRESA", "1"}, {"NUMEROLCTO", "42"}});
    EXPECT_EQ(dp.Classe(), "TnDMLctoCtb");
    ASSERT_EQ(dp.Pares().size(), 2U);
    EXPECT_EQ(dp.Pares()[1].second, "42");

    EXPECT_STREQ(EnOperacaoCancelada().what(), "Operação cancelada");
    const EnField f("VALOR", "Valor obrigatório");
    EXPECT_EQ(f.Campo(), "VALOR");
    EXPECT_STREQ(f.what(), "Valor obrigatório");
}

} // namespace
} // namespace fw
