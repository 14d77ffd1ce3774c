// The classes the bank reconciliation work area opens by name: the conference wizard with its three steps,
// and the clean-up's work-area twin, the same process under its own entry. SQLite, or PostgreSQL with
// VORN_TEST_DB.

#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/VornDPLimpezaLctoBanc_U.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// The session is built on the database and the scope on the session, so their declaration order
// below has to stay.
class ClassesConciliacaoTest : public ::testing::Test {
protected:
    ClassesConciliacaoTest() { sessao.GetUsuario().administrador = true; }

    // Looks the class up by name and returns the one menu action it produces. Google Test's ASSERT
    // macros can't be used in a function that returns a value, so the checks are non-fatal and the
    // null and empty cases are guarded by hand; a failed lookup returns a blank action.
    static fw::AcaoMenu UnicaAcao(const char* classe) {
        const auto* d = fw::AcharClasse(classe);
        EXPECT_NE(d, nullptr) << classe;
        fw::ListaAcoes acoes;
        if (d) d->gerarPrincAction(acoes, {1});
        EXPECT_EQ(acoes.size(), 1u) << classe;
        return acoes.empty() ? fw::AcaoMenu{} : acoes.front();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
};

TEST_F(ClassesConciliacaoTest, AssistenteDeConferenciaComOsTresPassos) {
    auto dono = fw::CriarDMNovo("TVornDPWizardConferenciaExtrato");
    // The cast to a reference throws if the class is of another type, which fails the test. The
    // reference is valid while dono lives.
    auto& wizard = dynamic_cast<fw::TnDMPowerParamWizard&>(*dono);
    EXPECT_EQ(wizard.GetTituloWizard(), "Conferência");
    std::vector<std::string> passos;
    // A step that shows its parameters would end in "|painel"; none of the three expected ones
    // does.
    for (const auto& p : wizard.Passos())
        passos.push_back(p.classe + "|" + p.caption + (p.exibirParametros ? "|painel" : ""));
    EXPECT_EQ(passos, (std::vector<std::string>{"TVornDPConferenciaExtratoBancaria|Bancária",
                                                "TVornDPConferenciaExtratoCartaoCredito|Cartão Crédito",
                                                "TVornDPConferenciaExtratoInvestimento|Investimento"}));
    const auto acao = UnicaAcao("TVornDPWizardConferenciaExtrato");
    EXPECT_EQ(acao.caption, "Conferência");
    EXPECT_EQ(acao.categoria, "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\30 Conferência");
    EXPECT_EQ(acao.classeAreaTrabalho, "TVornDPAreaTrabalhoConciliacaoBancaria");
    EXPECT_TRUE(acao.controlaDireito);
}

TEST_F(ClassesConciliacaoTest, LimpezaNaAreaDeTrabalhoEhALimpeza) {
    auto dono = fw::CriarDMNovo("TVornDPLimpezaLctoBancAreaTrabalho");
    // The cast succeeds only if the twin is the clean-up class or derives from it, which shows
    // that both entries run the same process.
    auto& limpeza = dynamic_cast<TVornDPLimpezaLctoBanc&>(*dono);
    EXPECT_TRUE(limpeza.TemParam("pTipoMovimento"));
    const auto acao = UnicaAcao("TVornDPLimpezaLctoBancAreaTrabalho");
    EXPECT_EQ(acao.caption, "Limpar Lançamentos");
    EXPECT_EQ(acao.categoria, "00 Áreas de Trabalho\\00 Conciliação Bancária e Financeira\\40 Facilitadores");
    EXPECT_EQ(acao.ordem, 40);
    // The parent is found by a hash of "act" plus the class name of the original clean-up, so
    // renaming that class breaks the link.
    EXPECT_EQ(acao.hashPai, fw::TnActionList::GetHashComp("actTVornDPLimpezaLctoBanc"));
    EXPECT_EQ(acao.classeAreaTrabalho, "TVornDPAreaTrabalhoConciliacaoBancaria");
    // The clean-up keeps its own entry.
    EXPECT_EQ(UnicaAcao("TVornDPLimpezaLctoBanc").categoria, "40 Utilitários\\90 Lançamentos");
}

} // namespace
} // namespace vorn
