// The abbreviation and agglutination-description registers: a new description numbered by the register,
// required texts refused, an abbreviation saved under its own key that it keeps, and the menu entries. SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Personalizacao.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// GoogleTest builds a new fixture for each test, so the session and the open register are not
// shared between them.
class AbreviacaoAglutinacaoTest : public ::testing::Test {
protected:
    // The fixture keeps the module in dm because the returned reference points into it, so use
    // that reference only until the next call. A class of another type makes the cast throw, which
    // fails the test.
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
        // Setting a value, Post and Salvar are all inside the try, so a refusal at any of these
        // steps is reported the same way. Only ENError becomes a text; another exception fails the
        // test. Cancel abandons the failed insert before the next one starts.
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

    // The order of these members matters: the session needs the connection from banco, and dm,
    // declared last, is destroyed before the session it works with.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM dm;
};

TEST_F(AbreviacaoAglutinacaoTest, DescricaoDeAglutinacaoNumeradaPeloCadastro) {
    // Code 7 is already taken when the register opens, so the new row is expected to get 8.
    sessao.GetConexao().ExecuteDirect(
        "INSERT INTO CFGDESCAGLUTINACAO (CODIGOAGRUPADOR, DESCRICAOAGRUPADOR) VALUES (7, 'Receitas')");
    auto& cadastro = Abrir("TVornDMCfgDescAglutinacao");
    EXPECT_EQ(Incluir(cadastro, {{"DESCRICAOAGRUPADOR", fw::Variant("Despesas agrupadas")}}), "");
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("CFGDESCAGLUTINACAO",
                                            "CODIGOAGRUPADOR = 8 AND DESCRICAOAGRUPADOR = "
                                            ":pDescr",
                                            {fw::Variant("Despesas agrupadas")}),
              1);
    // An empty text from Incluir means saved, so a refusal shows as anything else.
    EXPECT_NE(Incluir(cadastro, {}), "") << "the description is required";
    // Codes 7 and 8 only: the refused row left nothing behind.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("CFGDESCAGLUTINACAO"), 2);
}

TEST_F(AbreviacaoAglutinacaoTest, AbreviacaoComDescricaoObrigatoria) {
    auto& cadastro = Abrir("TVornDMAbreviacaoCtb");
    EXPECT_EQ(cadastro.CDS().FieldByName("ABREVIACAO").DisplayLabel(), "Abreviação");
    EXPECT_EQ(Incluir(cadastro,
                      {{"ABREVIACAO", fw::Variant("PL")}, {"DESCRICAO", fw::Variant("Patrimônio Líquido")}}),
              "");
    // Each case leaves out one of the two fields, so each field is shown to be required on its
    // own.
    for (const auto& valores : std::vector<std::vector<std::pair<const char*, fw::Variant>>>{
             {{"ABREVIACAO", fw::Variant("AC")}}, {{"DESCRICAO", fw::Variant("Ativo Circulante")}}})
        EXPECT_NE(Incluir(cadastro, valores), "");
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("ABREVIACAOCTB", "ABREVIACAO = :pAbrev AND DESCRICAO = :pDescr",
                                            {fw::Variant("PL"), fw::Variant("Patrimônio Líquido")}),
              1);
    // PL is the only row; neither refused one was stored.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("ABREVIACAOCTB"), 1);
}

// The register's menu entry, and its lookup twin's: kept out of the menus and free of per-user rights.
TEST_F(AbreviacaoAglutinacaoTest, EntradasDeMenuDasAbreviacoes) {
    const struct {
        const char* classe;
        const char* categoria;
        const char* caption;
        int ordem;
        bool controlaDireito;
        bool criarMenu;
    } casos[] = {
        {"TVornDMAbreviacaoCtb", "10 Cadastros\\110 Demonstrações Contábeis", "Abreviações", 10, true, true},
        {"TVornDCAbreviacaoCtb", "Cadastros\\Demonstrações Contábeis\\000 Consulta", "Abreviações Contábeis",
         0, false, false},
    };
    for (const auto& c : casos) {
        // Adds the class to a failure message, since both cases run through the same lines.
        SCOPED_TRACE(c.classe);
        const auto* classe = fw::AcharClasse(c.classe);
        // ASSERT stops the test here because the pointer is used next; the size check below guards
        // acoes[0] in the same way.
        ASSERT_NE(classe, nullptr);
        fw::ListaAcoes acoes;
        classe->gerarPrincAction(acoes, {static_cast<int>(fw::ModuloSistema::Vorn)});
        ASSERT_EQ(acoes.size(), 1u);
        EXPECT_EQ(acoes[0].nome, std::string("act") + c.classe);
        EXPECT_EQ(acoes[0].categoria, c.categoria);
        EXPECT_EQ(acoes[0].caption, c.caption);
        EXPECT_EQ(acoes[0].ordem, c.ordem);
        EXPECT_EQ(acoes[0].controlaDireito, c.controlaDireito);
        EXPECT_EQ(acoes[0].criarMenu, c.criarMenu);
    }
}

// A saved abbreviation keeps its key; its description changes.
TEST_F(AbreviacaoAglutinacaoTest, AbreviacaoGravadaMantemAChave) {
    // Written with SQL before the register opens, so the key belongs to a stored row and not to a
    // new one.
    sessao.GetConexao().ExecuteDirect(
        "INSERT INTO ABREVIACAOCTB (ABREVIACAO, DESCRICAO) VALUES ('PL', 'Patrimônio Líquido')");
    auto& cadastro = Abrir("TVornDMAbreviacaoCtb");
    auto& cds = cadastro.CDS();
    ASSERT_TRUE(cds.Locate("ABREVIACAO", {fw::Variant("PL")}));
    cds.Edit();
    try {
        // The refusal must come as the value is set, before any Post. ADD_FAILURE records a miss
        // and lets the test go on.
        cds.FieldByName("ABREVIACAO").SetValue(fw::Variant("PLX"));
        ADD_FAILURE() << "the key changed";
    } catch (const fw::EnField& e) {
        EXPECT_STREQ(e.what(), "Não é permitido alterar a chave");
    }
    // Ends the edit that tried the new key, so the next one changes only the description.
    cds.Cancel();
    cds.Edit();
    cds.FieldByName("DESCRICAO").SetValue(fw::Variant("Patrimônio Líquido Total"));
    cds.Post();
    cadastro.Salvar();
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("ABREVIACAOCTB", "ABREVIACAO = :pAbrev AND DESCRICAO = :pDescr",
                                            {fw::Variant("PL"), fw::Variant("Patrimônio Líquido Total")}),
              1);
    // One row in total shows that the save updated the row instead of adding another.
    EXPECT_EQ(sessao.SQL().PegarQtdRegistro("ABREVIACAOCTB"), 1);
}

} // namespace
} // namespace vorn
