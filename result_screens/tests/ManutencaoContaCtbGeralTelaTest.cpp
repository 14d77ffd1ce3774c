// The result form of the general client and supplier account maintenance over a small process of the test:
// consultation leaves the grid read-only and the save and cancel commands off; configuration turns them on.

#include "framework/data/TnClientDataSet.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/TelasResultado.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/dm/TnGerentecxGrid.h"
#include "framework/session/Sessao.h"
#include "result_screens/screens/TelaGradeUnica.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <memory>

namespace vorn {
namespace {

// The two combo values drive the whole test: 1 consults, and is the default, and 2 configures. The
// edicao block makes the result editable and names the action that saves it.
const fw::DeclaracaoProcesso kDeclManutencaoGeralTelaTeste{
    .caption = "Manutenção geral de teste",
    .itens = {{.alias = "pTipoOperacao",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .listaValores = "Consultar relacionamentos existentes=1;Configurar relacionamentos=2"}},
    .resultados =
        {{.nome = "nClientDataSet",
          .campos = {{.nome = "ContaCtb", .tipo = fw::TipoCampo::Largeint, .caption = "Conta Contábil"},
                     {.nome = "DescrConta", .tipo = fw::TipoCampo::String, .tamanho = 50},
                     {.nome = "CodigoPessoa", .tipo = fw::TipoCampo::Integer, .caption = "Código Pessoa"}},
          .edicao = fw::EdicaoResultado{.acaoSalvar = "ActSalvarProcesso"}}},
};

// A process with no query of its own: it exists so that the real result form can be tested against
// a known declaration and an empty result.
class ManutencaoGeralTelaTeste : public fw::TnDMPowerParam {
public:
    explicit ManutencaoGeralTelaTeste(fw::Sessao& s) : TnDMPowerParam(s, kDeclManutencaoGeralTelaTeste) {}
    // This name ties the process to the screen under test; PrepararTelaResultado uses it to choose
    // the form.
    std::string GetFormClass() const override { return "TVornFPManutencaoContaCtbGeral"; }

protected:
    // Running the process only triggers the grid's configuration, so the read-only state is set
    // again from pTipoOperacao on every run.
    void ExecutarProcesso() override { ExecutarAction("nActConfigurarGrid"); }
};

class ManutencaoContaCtbGeralTelaTest : public ::testing::Test {
protected:
    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
};

// The process and its screen are created once and run three times, so each state checked comes
// from changing the operation and not from a fresh form.
TEST_F(ManutencaoContaCtbGeralTelaTest, ConsultaSomenteLeituraConfiguracaoEditavel) {
    ManutencaoGeralTelaTeste p(sessao);
    // The process is built directly here and not by a factory, so its creation step is called by
    // hand before a screen is prepared for it.
    p.DataModuleCreate();
    auto* tela = dynamic_cast<TnTelaGradeUnica*>(fw::PrepararTelaResultado(p));
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->Declaracao().dump().find("Contas Contábeis para Manutenção") != std::string::npos, true);
    // Consultation comes back after configuration to prove that the editing state is also switched
    // off again, not just left at its starting value.
    for (const auto& [tipo, editando] :
         {std::pair{"1", false}, std::pair{"2", true}, std::pair{"1", false}}) {
        SCOPED_TRACE(tipo);
        // The value takes effect at Executar, so it must be set first.
        p.Param("pTipoOperacao").SetValue(tipo);
        p.Executar();
        for (const char* acao : {"ActSalvarProcesso", "ActCancelarProcesso"}) {
            EXPECT_EQ(p.FindAction(acao)->Enabled(), editando) << acao;
            EXPECT_EQ(p.FindAction(acao)->Visible(), editando) << acao;
        }
        // The grid and the dataset field are checked separately, since one could be locked while
        // the other still accepts changes.
        EXPECT_EQ(tela->Gerente().ReadOnly(), !editando);
        EXPECT_EQ(p.Resultado("nClientDataSet").FieldByName("CodigoPessoa").ReadOnly(), !editando);
        // A save asked in consultation does not run.
        EXPECT_EQ(p.ExecutarAction("ActSalvarProcesso"), editando);
    }
}

} // namespace
} // namespace vorn
