// A wizard step's own control on the real database (SQLite, or PostgreSQL with VORN_TEST_DB): its parameters
// kept in the request store under a number and read back by a later run.

#include "framework/dm/ControleWizardAvulso.h"

#include "framework/db/Esquema.h"
#include "framework/dm/TnUtilRequestTemp.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

class ControleWizardAvulsoTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* tabela = RegistroEsquema::Instancia().Achar("REQUESTTEMP");
        ASSERT_NE(tabela, nullptr);
        GarantirEsquema(*con, {*tabela});
    }

    teste::BancoTeste banco;
    std::unique_ptr<Conexao> con = banco.Conectar();
};

TEST_F(ControleWizardAvulsoTest, ParametrosGuardadosELidosDeNovo) {
    ControleWizardAvulso controle;
    controle.SetParametro("pCaminhoArquivo", "/dados/ecd 'a'; \"b\".txt");
    controle.SetParametro("idrequest", "12");
    controle.SetParametro("Vazio", "");
    EXPECT_EQ(controle.GetParametro("PCAMINHOARQUIVO"), "/dados/ecd 'a'; \"b\".txt") << "keys in any case";
    const auto numero = controle.Gravar(*con);

    auto lido = ControleWizardAvulso::Ler(*con, numero);
    ASSERT_TRUE(lido.has_value());
    EXPECT_EQ(lido->GetParametro("pcaminhoarquivo"), "/dados/ecd 'a'; \"b\".txt");
    EXPECT_EQ(lido->GetParametro("IdRequest"), "12");
    EXPECT_TRUE(lido->TemParametro("Vazio"));
    EXPECT_FALSE(lido->TemParametro("GravouPlanoEspec"));

    // A later run changes what it holds under the same number.
    lido->RemoverParametro("idrequest");
    lido->SetParametro("ImportacaoFeita", "Sim");
    lido->Regravar(*con, numero);
    const auto deNovo = ControleWizardAvulso::Ler(*con, numero);
    ASSERT_TRUE(deNovo.has_value());
    EXPECT_FALSE(deNovo->TemParametro("idrequest"));
    EXPECT_EQ(deNovo->GetParametro("ImportacaoFeita"), "Sim");
}

TEST_F(ControleWizardAvulsoTest, NumeroSemParametros) {
    EXPECT_FALSE(ControleWizardAvulso::Ler(*con, 987654).has_value()) << "nothing stored";
    TnClientDataSet outro;
    outro.AddField("CONTACTB", TipoCampo::Largeint);
    outro.CreateDataSet();
    const auto numero = TnUtilRequestTemp(*con).SaveTempData(outro);
    EXPECT_FALSE(ControleWizardAvulso::Ler(*con, numero).has_value()) << "another request's data";
    EXPECT_THROW(ControleWizardAvulso().Regravar(*con, 987654), ENError);
}

} // namespace
} // namespace fw
