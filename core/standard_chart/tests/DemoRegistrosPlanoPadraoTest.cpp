// The demonstration standard chart's definitions, history groups and correlated sub-accounts: on the right
// kind of account, and safe to fill again.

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

// Runs the demonstration fillers twice against an empty schema, then reads the tables with joins,
// so a definition or sub-account that points at a missing account drops out of the result and
// breaks the row counts.
TEST(DemoRegistrosPlanoPadrao, DefinicoesNasContasCertasEDeNovoSemDuplicar) {
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    auto con = banco.Conectar();
    std::ostringstream saida;
    // The second pass finds the rows of the first already stored; a filler that inserted blindly
    // would raise the counts below or fail on a key.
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
    // Eight after two passes means neither duplicates nor definitions without an account in the
    // chart.
    ASSERT_EQ(rs->RecordCount(), 8u);
    for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
        // Both tables have a TIPOCONTA: column 0 is the definition's role, column 1 the kind of
        // the account it points at (1 synthetic, 2 analytic).
        const int papel = rs->Valor(i, 0).AsInt();
        SCOPED_TRACE(papel);
        if (DefinicaoExigeAnalitica(papel)) {
            EXPECT_EQ(rs->Valor(i, 1).AsInt(), 2);
        }
        // Role 6 must sit on a synthetic account, so DefinicaoExigeAnalitica(6) has to be false or
        // the two checks would contradict each other.
        if (papel == 6) {
            EXPECT_EQ(rs->Valor(i, 1).AsInt(), 1);
        }
        // Compares two booleans, so it fails both when a role that uses histories has none and
        // when one that doesn't use them has one.
        EXPECT_EQ(rs->Valor(i, 2).IsNull(), !DefinicaoUsaHistoricos(papel));
    }
    // Counts the whole table, with no filter by chart.
    auto grupos = con->ExecuteQuery("SELECT COUNT(*) FROM PLPADGRHISTCTB");
    EXPECT_EQ(grupos->Valor(0, 0).AsInt(), 3);

    // Each depreciable asset with its own depreciation, both analytic, in a group of its own.
    auto subcontas = con->ExecuteQuery(
        "SELECT S.CODIDENTGRUPO, P.DESCRCONTA, P.TIPOCONTA, D.DESCRCONTA, D.TIPOCONTA, N.DESCRICAO FROM "
        "PLANOPADRAOSUBCONTA S JOIN PLANOPADRAO P ON P.CODIGOPADRAO = S.CODIGOPADRAO AND P.CONTACTB = "
        "S.CONTACTB JOIN PLANOPADRAO D ON D.CODIGOPADRAO = S.CODIGOPADRAO AND D.CONTACTB = S.CONTACTBSUB "
        "JOIN PLANOSUBCONTANATUR N ON N.NATUREZA = S.NATUREZA WHERE S.CODIGOPADRAO = :p ORDER BY "
        "S.CODIDENTGRUPO",
        {fw::demo::kPlanoPadraoDemo});
    ASSERT_EQ(subcontas->RecordCount(), 3u);
    for (std::size_t i = 0; i < subcontas->RecordCount(); ++i) {
        SCOPED_TRACE(subcontas->Valor(i, 1).AsString());
        // Rows come ordered by group, so the groups must be exactly 1, 2 and 3; two pairs sharing
        // a group would repeat a number here.
        EXPECT_EQ(subcontas->Valor(i, 0).AsInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(subcontas->Valor(i, 2).AsInt(), 2);
        EXPECT_EQ(subcontas->Valor(i, 3).AsString(),
                  "(-) Depreciação de " + subcontas->Valor(i, 1).AsString());
        EXPECT_EQ(subcontas->Valor(i, 4).AsInt(), 2);
        EXPECT_EQ(subcontas->Valor(i, 5).AsString(), "Subconta de depreciação");
    }
}

} // namespace
} // namespace vorn::demo
