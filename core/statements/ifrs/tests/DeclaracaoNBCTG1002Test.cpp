// The NBC TG 1002 declaration register: placeholders into the body, bodies kept per declaration, the
// browser's upload required on insert and the download's clean name.

#include "core/statements/ifrs/VornDMDeclaracaoNBCTG1002_U.h"
#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/data/TnField.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/ArquivosWeb.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;

// Company 1 has two declarations in March 2026 (bodies "a" and "b").
class DeclaracaoNBCTG1002Test : public ::testing::Test {
protected:
    // The rows and the selected company are set before any test calls Tela(), so the screen opens
    // on company 1 with both declarations.
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Empresa 1')");
        Sql("INSERT INTO DECLARACAONBCTG1002 (CODIGOEMPRESA, DATADECLARACAO, SEQDECLARACAO, DESCRDECLARACAO, "
            "DETALHEDECLARACAO) VALUES (1, '2026-03-01', 1, 'Primeira', 'a'), (1, '2026-03-01', 2, "
            "'Segunda', "
            "'b')");
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    // Reads the bodies straight from the table, so it shows what was saved and not what the
    // dataset holds. The order by date and sequence makes the text reveal the position of each
    // body, and a null body shows as "null".
    std::string Corpos() {
        std::string r;
        const auto rs = fw::ExecutarSQL(
            con, "SELECT DETALHEDECLARACAO FROM DECLARACAONBCTG1002 ORDER BY DATADECLARACAO, SEQDECLARACAO");
        for (const auto& l : rs->Linhas())
            r += (r.empty() ? "" : ",") + (l[0].IsNull() ? std::string("null") : l[0].AsString());
        return r;
    }
    TVornDMDeclaracaoNBCTG1002& Tela() {
        auto& dm = fw::CriarDMComo<TVornDMDeclaracaoNBCTG1002>("TVornDMDeclaracaoNBCTG1002");
        dm.Abrir();
        return dm;
    }

    // The members build on each other from top to bottom: the session takes the bank's connection,
    // the scope takes the session, and con refers to the connection the session holds. Reordering
    // them would use a member before it exists.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(DeclaracaoNBCTG1002Test, PlaceholderEntraSoNoCorpoDaPropriaDeclaracao) {
    auto& dm = Tela();
    auto& ds = dm.CDS();
    ASSERT_TRUE(ds.Locate("SEQDECLARACAO", {Variant(2)}));
    // Only the caption's part before the "-" enters the body, and position 0 puts it ahead of the
    // "b".
    EXPECT_TRUE(dm.InserirPlaceholder("@var(ctbEMP;3) - Nome Empresa", 0));
    // Inserting the placeholder only opens the record for editing; the table changes with Salvar.
    EXPECT_EQ(ds.State(), fw::EstadoDataSet::Edit);
    dm.Salvar();
    EXPECT_EQ(Corpos(), "a,@var(ctbEMP;3)b");
    // No sequence is given for the new row. The save numbers it 3, after 1 and 2 of the same date,
    // which the Locate below relies on.
    ds.Insert();
    ds.FieldByName("DATADECLARACAO").SetValue(Variant(fw::Data(2026, 3, 1)));
    ds.FieldByName("DESCRDECLARACAO").SetValue(Variant("Terceira"));
    ds.FieldByName("DETALHEDECLARACAO").SetValue(Variant("c"));
    dm.Salvar();
    EXPECT_EQ(Corpos(), "a,@var(ctbEMP;3)b,c") << "numerada no período";
    ASSERT_TRUE(ds.Locate("SEQDECLARACAO", {Variant(3)}));
    // Moving up trades sequence 3 for 2, and the table shows it without a further Salvar.
    EXPECT_TRUE(dm.MoverRegistro("acima"));
    EXPECT_EQ(Corpos(), "a,c,@var(ctbEMP;3)b");
}

class DeclaracaoNBCTG1002WebTest : public DeclaracaoNBCTG1002Test {
protected:
    void SetUp() override {
        DeclaracaoNBCTG1002Test::SetUp();
        sessao.SetCloud(true);
        fw::DefinirDirTempUsuario(pasta.Caminho());
    }
    // The directory is set through a free function and outlives the fixture, so it is emptied
    // before pasta goes away.
    void TearDown() override { fw::DefinirDirTempUsuario({}); }

    fw::teste::PastaTemporaria pasta;
};

TEST_F(DeclaracaoNBCTG1002WebTest, InclusaoExigeArquivoEBaixaComNomeLimpo) {
    auto& dm = Tela();
    auto& ds = dm.CDS();
    EXPECT_FALSE(ds.FieldByName("DETALHEDECLARACAO").Visible());
    EXPECT_TRUE(ds.FieldByName("ARQUIVOCLOUD").Visible());
    ds.Insert();
    ds.FieldByName("DATADECLARACAO").SetValue(Variant(fw::Data(2026, 4, 1)));
    ds.FieldByName("DESCRDECLARACAO").SetValue(Variant("Declaração Adoção"));
    // The refused save leaves the inserted row open, so the same row receives the upload and is
    // saved below.
    EXPECT_THROW(dm.Salvar(), fw::ENError) << "sem arquivo";
    // The field takes the id of the stored upload; the save turns it into the body text.
    const auto enviado = sessao.Servico<fw::web::ArquivosWeb>().Guardar("declaracao.rtf", "{\\rtf1 corpo}");
    ds.FieldByName("ARQUIVOCLOUD").SetValue(Variant(enviado.id));
    dm.Salvar();
    EXPECT_EQ(Corpos(), "a,b,{\\rtf1 corpo}");
    auto* acao = dm.Acoes().FindAction("nActDownloadDeclaracao");
    ASSERT_NE(acao, nullptr);
    EXPECT_EQ(acao->Caption(), "Baixar Declaração");
    ASSERT_TRUE(ds.Locate("DATADECLARACAO", {Variant(fw::Data(2026, 4, 1))}));
    ASSERT_TRUE(acao->Execute());
    ASSERT_TRUE(acao->ArquivoEntregue());
    // The name comes from the description "Declaração Adoção", without accents and blank, and not
    // from the uploaded "declaracao.rtf".
    EXPECT_EQ(acao->ArquivoEntregue()->nome, "DeclaracaoAdocao.rtf");
    EXPECT_EQ(acao->ArquivoEntregue()->caminho.parent_path(), pasta.Caminho());
    EXPECT_EQ(fw::teste::PastaTemporaria::Ler(acao->ArquivoEntregue()->caminho), "{\\rtf1 corpo}");
}

} // namespace
} // namespace vorn
