// The audit's finding of an analytic account without a referential relation opens the relation register on
// that account, with a new row already holding the company, the account and the referential chart. SQLite
// and, with VORN_TEST_DB, PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/AberturasCliente.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Passes through four modules of state in turn: the seeded rows, the audit's result, the collected
// opening request and the register built from that request. An ASSERT guards each value that a
// later step depends on.
TEST(AuditoriaRelacPlanoReferTest, FindingOpensTheRelationWithANewRow) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    // Accounts 11 and 21 have type 2 and no row in PLANOESPECPLANOREFER. The one stored relation
    // ties account 1 to chart 3, so it must not turn up in the register opened for account 21.
    for (const char* sql :
         {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')",
          "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
          "(1, 1, 1, '1', 'Ativo'), (1, 11, 2, '1.01', 'Caixa'), (1, 21, 2, '2.01', 'Fornecedores')",
          "INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) VALUES "
          "(1, 1, 3, 100)"})
        sessao.GetConexao().ExecuteDirect(sql);
    sessao.Selecao().SetParam("CodigoEmpresa", fw::Variant(1));
    auto dm = fw::CriarDMNovo("TVornDPAuditoriaContabil");
    auto& auditoria = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    auditoria.AplicarTextos({{"pCodigoEmpresa", "1"},
                             {"pAuditoria", "11"},
                             {"pDataInicial", "01/01/2025"},
                             {"pDataFinal", "31/12/2025"},
                             {"pCodigoPlanoRefer", "3"}});
    auditoria.Executar();
    auto& ds = auditoria.Resultado("cdsAuditoria");
    // The action works from the row the cursor is on. Last moves it to the finding for 2.01,
    // account 21, rather than the one for 1.01; the CONTACTB check at the end depends on this.
    ds.Last();
    ASSERT_EQ(ds.FieldByName("Descricao").AsString(), "2.01  Fornecedores");
    // Has to exist before the action runs, so that the opening is collected as a request the test
    // can replay by hand.
    fw::ColetorAberturas coletor;
    ASSERT_TRUE(auditoria.ExecutarAction("actAbrirLcto"));
    auto pedidos = coletor.Retirar();
    ASSERT_EQ(pedidos.size(), 1U);
    EXPECT_EQ(pedidos[0].classe, "TVornDMPlanoEspecPlanoRefer");
    auto tela = fw::CriarDMNovo(pedidos[0].classe);
    // The two halves of the request run in order: preparar narrows the register, which is empty
    // because account 21 has no relation, and aoMostrar then adds the row carrying 1, 21 and 3.
    pedidos[0].preparar(*tela);
    auto& cds = dynamic_cast<fw::TnDMClientDataSet&>(*tela).CDS();
    EXPECT_TRUE(cds.IsEmpty());
    ASSERT_TRUE(pedidos[0].aoMostrar);
    pedidos[0].aoMostrar(*tela);
    EXPECT_EQ(cds.FieldByName("CODIGOEMPRESA").AsInt64(), 1);
    EXPECT_EQ(cds.FieldByName("CONTACTB").AsInt64(), 21);
    EXPECT_EQ(cds.FieldByName("CODIGOPLANOREFER").AsInt64(), 3);
}

} // namespace
} // namespace vorn
