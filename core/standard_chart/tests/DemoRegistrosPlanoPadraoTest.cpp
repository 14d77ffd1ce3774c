// The demonstration standard chart's definitions and history groups: on the right kind of account, and
// safe to fill again.

#include "core/standard_chart/VornDMDefPlano_U.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vorn::demo {
namespace {

TEST(DemoRegistrosPlanoPadrao, DefinicoesNasContasCertasEDeNovoSemDuplicar) {
    fw::teste::BancoTeste banco;
    auto con = banco.Conectar();
    fw::GarantirEsquema(*con);
    std::ostringstream saida;
    for (int vez = 0; vez < 2; ++vez)
        for (const auto& demo : fw::DemosRegistradas())
            if (demo.ordem == 100 || demo.ordem == 105) {
                fw::Transacao t(*con);
                demo.preencher(*con, {}, saida);
            }
    auto rs =
        con->ExecuteQuery("SELECT D.TIPOCONTA, P.TIPOCONTA, D.CODIGOHISTCTBDEB FROM DEFPLANOPADRAO D JOIN "
                          "PLANOPADRAO P ON P.CODIGOPADRAO = D.CODIGOPADRAO AND P.CONTACTB = D.CONTACTB "
                          "WHERE D.CODIGOPADRAO = :p ORDER BY D.TIPOCONTA",
                          {fw::demo::kPlanoPadraoDemo});
    ASSERT_EQ(rs->RecordCount(), 8u);
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        const int papel = rs->Valor(i, 0).AsInt();
        SCOPED_TRACE(papel);
        if (DefinicaoExigeAnalitica(papel)) {
            EXPECT_EQ(rs->Valor(i, 1).AsInt(), 2);
        }
        if (papel == 6) {
            EXPECT_EQ(rs->Valor(i, 1).AsInt(), 1);
        }
        EXPECT_EQ(rs->Valor(i, 2).IsNull(), !DefinicaoUsaHistoricos(papel));
    }
    auto grupos = con->ExecuteQuery("SELECT COUNT(*) FROM PLPADGRHISTCTB");
    EXPECT_EQ(grupos->Valor(0, 0).AsInt(), 3);
}

} // namespace
} // namespace vorn::demo
