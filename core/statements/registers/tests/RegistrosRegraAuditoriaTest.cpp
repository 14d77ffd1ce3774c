// The audit-rule registers where they differ from the ratios: the code proposal above the standard interval,
// the origin a user chooses in a company that follows a standard chart, and the delete of a standard rule.

#include "core/statements/registers/RegistrosPadraoEmpresa.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ErroCampo.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::EsperarErroCampo;

// Standard chart 3 owns codes [1, 800]; company 1 follows it, company 2 follows none.
class RegistrosRegraAuditoriaTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES (3, 'P', "
            "1, 800)");
        // A null chart is how a company without a standard plan is stored; company 2 covers that
        // case.
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (1, 3), (2, NULL)");
        Sql("INSERT INTO GRUAUDITORIA (CODIGOGRUAUDITORIA, DESCRGRUAUDITORIA) VALUES (1, 'Caixa')");
    }

    void Sql(const std::string& sql) { con.ExecuteDirect(sql); }
    int Contar(const std::string& sql) { return fw::ExecutarSQL(con, sql)->Valor(0, 0).AsInt(); }

    // Selects the company before creating and opening its screen, and tags the instance with the
    // company number so that one test can hold the screens of companies 1 and 2 at once.
    TVornDMRegistroEspecifico& Empresa(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(empresa));
        auto& dm = fw::CriarDMComo<TVornDMRegistroEspecifico>("TVornDMPlEspRegraAudCtb", nullptr,
                                                              std::to_string(empresa));
        dm.Abrir();
        return dm;
    }

    // The session is built on the connected database and the scope on the session, so this order
    // must be kept.
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
};

TEST_F(RegistrosRegraAuditoriaTest, PropostaAcimaDoIntervaloEOrigemEscolhida) {
    // The copy with code 5 is there to show that the proposal is not simply the highest existing
    // code plus one, which would give 6.
    Sql("INSERT INTO PLESPREGRAAUDCTB (CODIGOEMPRESA, CODIGOREGRAAUDCTB, DESCRREGRAAUDCTB, "
        "CODIGOGRUAUDITORIA, "
        "ORIGEMDADO) VALUES (1, 5, 'Cópia', 1, 1)");
    auto& dm = Empresa(1);
    auto& ds = dm.CDS();
    ds.Insert();
    EXPECT_EQ(ds.FieldByName("CODIGOREGRAAUDCTB").AsInt64(), 801) << "acima do intervalo, mesmo com cópias";
    EXPECT_TRUE(ds.FieldByName("ORIGEMDADO").IsNull()) << "a empresa com plano padrão escolhe";
    ds.FieldByName("DESCRREGRAAUDCTB").SetValue(Variant("Conferência de caixa"));
    ds.FieldByName("CODIGOGRUAUDITORIA").SetValue(Variant(1));
    // The situation is required and was left null, so the first Post fails. The row stays open for
    // editing, and the same Post succeeds once the situation is 2.
    EXPECT_THROW(ds.Post(), fw::ENError);
    ds.FieldByName("ORIGEMDADO").SetValue(Variant(2));
    ds.Post();
    dm.Salvar();
    ds.Insert();
    // The saved 801 is now the highest code above the interval, so the next proposal is 802.
    EXPECT_EQ(ds.FieldByName("CODIGOREGRAAUDCTB").AsInt64(), 802);
    ds.Cancel();

    auto& outra = Empresa(2);
    outra.CDS().Insert();
    // Without a chart there is no interval to stay above, so numbering starts at 1, and the
    // situation is filled in as 2 because no other choice would be valid.
    EXPECT_EQ(outra.CDS().FieldByName("CODIGOREGRAAUDCTB").AsInt64(), 1);
    EXPECT_EQ(outra.CDS().FieldByName("ORIGEMDADO").AsInteger(), 2);
    outra.CDS().Cancel();
}

TEST_F(RegistrosRegraAuditoriaTest, ExcluirRegraPadraoLevaAsCopias) {
    Sql("INSERT INTO PLPADREGRAAUDCTB (CODIGOPADRAO, CODIGOREGRAAUDCTB, DESCRREGRAAUDCTB, "
        "CODIGOGRUAUDITORIA) VALUES "
        "(3, 12, 'Bancos', 1)");
    // Rule 12 exists in both companies with different meanings: a deactivated copy (0) in company
    // 1 and an own rule (2) in company 2.
    Sql("INSERT INTO PLESPREGRAAUDCTB (CODIGOEMPRESA, CODIGOREGRAAUDCTB, DESCRREGRAAUDCTB, "
        "CODIGOGRUAUDITORIA, "
        "ORIGEMDADO) VALUES (1, 12, 'Bancos', 1, 0), (2, 12, 'Própria', 1, 2)");
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    auto& dm = fw::CriarDMComo<TVornDMRegistroPadrao>("TVornDMPlPadRegraAudCtb");
    dm.Abrir();
    ASSERT_TRUE(dm.CDS().Locate("CODIGOREGRAAUDCTB", {Variant(12)}));
    dialogos->Responder("TVornDMPlPadRegraAudCtb.ConfirmarExclusao", 0);
    dm.CDS().Delete();
    dm.Salvar();
    // One row remains, and the next query shows that it belongs to company 2. The count alone
    // would also pass if the wrong row had been removed.
    EXPECT_EQ(Contar("SELECT COUNT(1) FROM PLESPREGRAAUDCTB WHERE CODIGOREGRAAUDCTB = 12"), 1);
    EXPECT_EQ(Contar("SELECT CODIGOEMPRESA FROM PLESPREGRAAUDCTB WHERE CODIGOREGRAAUDCTB = 12"), 2);
}

} // namespace
} // namespace vorn
