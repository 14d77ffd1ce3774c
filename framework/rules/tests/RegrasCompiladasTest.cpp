/*
 * Compiles the rule texts of one field into a map keyed by TipoRegra, and checks which entries
 * appear, which fields they refer to and how bad text fails.
 */
#include "framework/rules/RegrasCompiladas.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

TEST(RegrasCompiladas, CompilaSoAsRegrasEscritas) {
    RegrasCampo textos;
    textos.habilitado = "NOT(EXTERNO(\"PEGARTEMLOTECTB\", [CODIGOEMPRESA, CODIGOLOTECTB]))";
    // Blanks alone count as no rule, so four assigned texts give three entries.
    textos.visivel = "  ";
    textos.valorForcado = "IF( IGUAL( TIPOEXPLORACAO, 1), 100 , 0 )";
    textos.estilo = "IF( MAIORQUE( ContaCtbDeb, 0), Valor, 0)";
    const auto r = RegrasCompiladas::De(textos);

    ASSERT_EQ(r.regras.size(), 3u);
    EXPECT_TRUE(r.regras.contains(TipoRegra::Habilitado));
    EXPECT_TRUE(r.regras.contains(TipoRegra::ValorForcado));
    EXPECT_TRUE(r.regras.contains(TipoRegra::Estilo));
    // The references of all three rules are merged, in capitals.
    EXPECT_EQ(r.Referencias(), (std::set<std::string>{"CODIGOEMPRESA", "CODIGOLOTECTB", "TIPOEXPLORACAO",
                                                      "CONTACTBDEB", "VALOR"}));

    ContextoMapa ctx;
    // The forced value reads this field alone; with 1 it yields 100.
    ctx.Set("TIPOEXPLORACAO", 1);
    EXPECT_EQ(r.regras.at(TipoRegra::ValorForcado).Avaliar(ctx), 100);
}

TEST(RegrasCompiladas, TextoInvalidoFalhaAoCompilar) {
    RegrasCampo textos;
    textos.requerido = "IGUAL(A, 1";
    EXPECT_THROW(RegrasCompiladas::De(textos), ERegraInvalida);
    EXPECT_TRUE(RegrasCompiladas::De(RegrasCampo{}).regras.empty());
}

} // namespace
