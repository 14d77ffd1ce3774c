// The demonstration chart is one a register would accept: every classification fits its group's mask, every
// account has its title above it, codes are unique, and a person group's codes stay outside the chart's.

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/TnCustomClassification.h"

#include <gtest/gtest.h>

#include <set>

namespace vorn::demo {
namespace {

TEST(DemoPlanoContas, PlanoAceitoPeloVerificadorEPelasMascaras) {
    const auto& contas = fw::demo::ContasPlanoDemo();
    ASSERT_GT(contas.size(), 250u);
    fw::TnClassification verificador;
    verificador.SetCamposChaveEstrangeira({"CODIGOPADRAO"});
    const fw::TnClassification::Chaves chave{fw::demo::kPlanoPadraoDemo};
    std::set<int> grupos;
    std::set<std::int64_t> codigos;
    for (const auto& c : contas) {
        SCOPED_TRACE(c.classificacao);
        EXPECT_EQ(fw::FormatarClassificacao(fw::demo::kMascaraDemo, c.classificacao), c.classificacao);
        EXPECT_NO_THROW(verificador.CheckInsert(c.classificacao, c.tipo == 2, chave));
        verificador.SincroInserir(c.classificacao, c.tipo == 2, chave);
        EXPECT_TRUE(codigos.insert(c.conta).second);
        EXPECT_LT(c.conta, fw::demo::kInicioClientesDemo);
        grupos.insert(c.classificacao[0] - '0');
        EXPECT_EQ(c.natureza, fw::demo::NaturezaGrupoDemo(c.classificacao[0] - '0'));
    }
    EXPECT_EQ(grupos.size(), 9u);
    // The client and supplier classifications are analytic accounts of the chart.
    for (const char* classificacao : {fw::demo::kClassifClientesDemo, fw::demo::kClassifFornecedoresDemo}) {
        const auto it = std::find_if(contas.begin(), contas.end(), [&](const fw::demo::ContaDemo& c) {
            return c.classificacao == classificacao;
        });
        ASSERT_NE(it, contas.end()) << classificacao;
        EXPECT_EQ(it->tipo, 2);
    }
}

} // namespace
} // namespace vorn::demo
