// The abbreviation and agglutination-description registers: a new description numbered by the register,
// required texts refused, an abbreviation saved under its own key. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

class AbreviacaoAglutinacaoTest : public ::testing::Test {
protected:
    void SetUp() override { fw::GarantirEsquema(sessao.GetConexao()); }

    fw::TnDMClientDataSet& Abrir(const char* classe) {
        dm = fw::CriarDMNovo(classe);
        auto& cadastro = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        cadastro.Abrir();
        return cadastro;
    }

    // Posts and saves a new row; the error's text, or "" when saved.
    static std::string Incluir(fw::TnDMClientDataSet& cadastro,
                               const std::vector<std::pair<const char*, fw::Variant>>& valores) {
        auto& cds = cadastro.CDS();
        cds.Append();
        try {
            for (const auto& [campo, valor] : valores)
                cds.FieldByName(campo).SetValue(valor);
            cds.Post();
            cadastro.Salvar();
            return {};
        } catch (const fw::ENError& e) {
            cds.Cancel();
            return e.what();
        }
    }

    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dm;
};

TEST_F(AbreviacaoAglutinacaoTest, DescricaoDeAglutinacaoNumeradaPeloCadastro) {
    sessao.GetConexao().ExecuteDirect(
        "INSERT INTO CFGDESCAGLUTINACAO (CODIGOAGRUPADOR, DESCRICAOAGRUPADOR) VALUES (7, 'Receitas')");
    auto& cadastro = Abrir("TVornDMCfgDescAglutinacao");
    EXPECT_EQ(Incluir(cadastro, {{"DESCRICAOAGRUPADOR", fw::Variant("Despesas agrupadas")}}), "");
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("CFGDESCAGLUTINACAO",
                                            "CODIGOAGRUPADOR = 8 AND DESCRICAOAGRUPADOR = "
                                            ":pDescr",
                                            {fw::Variant("Despesas agrupadas")}),
              1);
    EXPECT_NE(Incluir(cadastro, {}), "") << "the description is required";
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("CFGDESCAGLUTINACAO"), 2);
}

TEST_F(AbreviacaoAglutinacaoTest, AbreviacaoComDescricaoObrigatoria) {
    auto& cadastro = Abrir("TVornDMAbreviacaoCtb");
    EXPECT_EQ(cadastro.CDS().FieldByName("ABREVIACAO").DisplayLabel(), "Abreviação");
    EXPECT_EQ(Incluir(cadastro,
                      {{"ABREVIACAO", fw::Variant("PL")}, {"DESCRICAO", fw::Variant("Patrimônio Líquido")}}),
              "");
    for (const auto& valores : std::vector<std::vector<std::pair<const char*, fw::Variant>>>{
             {{"ABREVIACAO", fw::Variant("AC")}}, {{"DESCRICAO", fw::Variant("Ativo Circulante")}}})
        EXPECT_NE(Incluir(cadastro, valores), "");
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("ABREVIACAOCTB", "ABREVIACAO = :pAbrev AND DESCRICAO = :pDescr",
                                            {fw::Variant("PL"), fw::Variant("Patrimônio Líquido")}),
              1);
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("ABREVIACAOCTB"), 1);
}

} // namespace
} // namespace vorn
