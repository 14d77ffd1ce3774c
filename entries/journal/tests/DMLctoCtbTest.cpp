// The journal-entry module over a real database, created by name as its callers create it.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornLctoCtbDesktop_U.h"
#include "framework/base/Data.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using fw::Data;
using fw::Variant;

// The demonstration companies, with company 1 and a period selected.
class DMLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        fw::GarantirEsquema(con);
        fw::PreencherDemoIrmaos(con);
        auto& selecao = sessao.Selecao();
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(Data(2024, 3, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(Data(2024, 3, 31)));
    }

    fw::teste::BancoTeste banco;
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

TEST_F(DMLctoCtbTest, CriadoPeloNomeAbreNaSelecao) {
    auto& dm = fw::CriarDMComo<TVornDMLctoCtb>(fw::PegarNomeClasseLctoCtb());
    dm.Abrir();
    EXPECT_TRUE(dm.CDS().Active());
    EXPECT_EQ(dm.PegarVerificaSelecao(), "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL");
    EXPECT_EQ(dm.ChavePrimaria(), "CODIGOEMPRESA;CHAVELCTOCTB");
    // Outside the HTTP server the desktop strategy drives the screen.
    EXPECT_NE(dynamic_cast<TnLctoCtbDesktop*>(&dm.ControleEventosLctoCtb()), nullptr);
}

} // namespace
} // namespace vorn
