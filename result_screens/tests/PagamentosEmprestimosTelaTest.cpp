// The loan payments' result screen: its grid named after the process and "DadosPagamento", and the user's
// grid settings stored in the database and restored for that user only. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "result_screens/screens/VornFPGerarPagamentosEmprestimos_U.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

class PagamentosEmprestimosTelaTest : public ::testing::Test {
protected:
    // A new process and screen, as opening the screen again does.
    TVornFPGerarPagamentosEmprestimos& Tela() {
        processo = fw::CriarDMNovo("TVornDPGerarPagamentosEmprestimos");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*processo);
        auto* tela = fw::PrepararTelaResultado(p);
        EXPECT_NE(tela, nullptr);
        return dynamic_cast<TVornFPGerarPagamentosEmprestimos&>(*tela);
    }

    std::string PrimeiraColuna() { return Tela().Gerente().Colunas().Todas().front().campo; }

    bool Visivel(const std::string& campo) { return Tela().Gerente().Colunas().Achar(campo)->visivel; }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::PtrDM processo;
};

TEST_F(PagamentosEmprestimosTelaTest, ConfiguracaoDaGradeGuardadaPorUsuario) {
    sessao.GetUsuario() = fw::Usuario{.codigo = 7, .nome = "ana"};
    auto& tela = Tela();
    EXPECT_EQ(tela.NomeGerente(), "TVornDPGerarPagamentosEmprestimosDadosPagamento");
    EXPECT_EQ(tela.Gerente().Nome(), tela.NomeGerente());
    EXPECT_EQ(tela.Declaracao()["resultado"], "nClientDataSet");
    const auto campo = PrimeiraColuna();
    ASSERT_TRUE(Visivel(campo));
    Tela().SalvarConfiguracaoGrade({{"colunas", {{{"campo", campo}, {"visivel", false}}}}});

    struct Caso {
        int usuario;
        bool visivel;
    };
    // Opened again: the same user finds the column hidden, another user and a session without one do not.
    for (const auto caso : {Caso{7, false}, Caso{8, true}, Caso{0, true}}) {
        sessao.GetUsuario() = fw::Usuario{.codigo = caso.usuario};
        EXPECT_EQ(Visivel(campo), caso.visivel) << caso.usuario;
    }
    // Saving again replaces what was stored.
    sessao.GetUsuario() = fw::Usuario{.codigo = 7};
    Tela().SalvarConfiguracaoGrade({{"colunas", {{{"campo", campo}, {"visivel", true}}}}});
    EXPECT_TRUE(Visivel(campo));
}

} // namespace
} // namespace vorn
